/*
 * Builds the agreement screen and makes it reachable under its page name, under the user-terms
 * screen name with isUser set, and as two preview entries. viewDidLoad reads m_isUser once to pick
 * both the title and the bundled HTML page, so setIsUser has to be called before the view loads. A
 * page that opens is shown as text in a QTextBrowser.
 */
#include "wallet/AgreementScreen.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// The pages live in this library's resources, which a static library must bring up itself.
static void initAgreementPages() { Q_INIT_RESOURCE(agreements); }

namespace wallet {

KW_REGISTER_CLASS(AgreementScreen, "PayContractsViewController")

namespace {
// The registration's "《使用条款和隐私政策》" opens this name.
[[maybe_unused]] const bool g_userTermsRegistered =
    shell::ScreenFactory::add(QString(shell::screenNames::kUserTerms), []() -> platform::ViewController * {
        auto *screen = new AgreementScreen;
        screen->setIsUser(true);
        return screen;
    });
}  // namespace

AgreementScreen::AgreementScreen(QWidget *parent) : BaseScreen(parent) {}

void AgreementScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    const QString title = m_isUser ? QStringLiteral("服务条款") : QStringLiteral("支付协议");
    setTitle(title);
    setNavTitle(this, title);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("agreementText"));
    // With both off, a clicked link neither replaces the page nor opens a browser.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_text);
    // This must run before QFile opens a ":/" path, or the open fails and the screen stays empty.
    initAgreementPages();
    QFile page(m_isUser ? QStringLiteral(":/wallet/agreements/usecontacts.html")
                        : QStringLiteral(":/wallet/agreements/paycontracts.html"));
    // A page that cannot be read leaves the screen empty.
    if (page.open(QIODevice::ReadOnly))
        m_text->setHtml(QString::fromUtf8(page.readAll()));
}

KW_REGISTER_SCREEN("AgreementScreen", "the payment agreement", [](platform::ScreenStage &stage) {
    stage.push(new AgreementScreen, {new platform::ViewController});
})

KW_REGISTER_SCREEN("AgreementScreen.user", "the user terms", [](platform::ScreenStage &stage) {
    auto *screen = new AgreementScreen;
    screen->setIsUser(true);
    stage.push(screen, {new platform::ViewController});
})

}  // namespace wallet
