/*
 * Shows a course's handout and offers to print it or mail it. viewDidLoad asks api::handoutPage
 * for the page; answered loads the returned HTML into a restricted WebView, and loadFinished marks
 * the page loaded. The "打印" button opens PrintChoicePopup over the whole window. Its rows either
 * print the web view through PrintService or push HandoutEmailScreen, and closePopup is the one
 * place the popup is torn down. The popup is a child of the window, not of the screen, so the
 * screen closes it when leaving, and every popup callback goes through a QPointer to the screen.
 */
#include "plans/HandoutScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PageStart.h"
#include "foundation/ui/Style.h"
#include "plans/HandoutEmailScreen.h"
#include "plans/PlanPreviews.h"
#include "plans/PlansApi.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PrintService.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(HandoutScreen, "KWHandoutViewController")

namespace {

// The print choice over the whole window: a box of two rows on a dimmed backdrop; a tap on the
// backdrop closes it.
class PrintChoicePopup final : public QWidget
{
public:
    // All three callbacks belong to the popup: print and mail live in connections made with the
    // popup as context, dismiss lives in m_dismiss, so none of them runs once the popup is gone.
    PrintChoicePopup(QWidget *window, std::function<void()> print, std::function<void()> mail,
                     std::function<void()> dismiss)
        : QWidget(window), m_dismiss(std::move(dismiss))
    {
        setObjectName(QStringLiteral("printChoicePopup"));
        setGeometry(window->rect());  // the backdrop covers the window it lies over
        m_box = new QWidget(this);
        m_box->setObjectName(QStringLiteral("printBox"));
        m_box->setAttribute(Qt::WA_StyledBackground);
        m_box->setStyleSheet(QStringLiteral("#printBox { background: %1; border-radius: 3px; }")
                                 .arg(QLatin1String(style::kWhite)));
        // The box: 10 points from the sides, a quarter of the window from the top.
        auto *frame = new QVBoxLayout(this);
        // For example, a window 800 high puts the box's top 200 below the window's top.
        frame->setContentsMargins(10, window->height() / 4, 10, 0);
        m_box->setFixedHeight(100);
        frame->addWidget(m_box);
        frame->addStretch(1);
        auto *column = new QVBoxLayout(m_box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *printButton = kit::button(QStringLiteral("无线打印"), kit::ButtonRole::Plain);
        auto *mailButton = kit::button(QStringLiteral("发送到邮箱再打印"), kit::ButtonRole::Plain);
        // Each row is a tap target across the whole box, not only where its title is.
        for (QPushButton *b : {printButton, mailButton}) {
            b->setFixedHeight(50);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
        column->addWidget(printButton);
        column->addWidget(kit::separator());
        column->addWidget(mailButton);
        QObject::connect(printButton, &QPushButton::clicked, this, std::move(print));
        QObject::connect(mailButton, &QPushButton::clicked, this, std::move(mail));
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), style::dim());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press outside the box dismisses the popup; presses inside that reach the popup are
        // ignored. Without a dismiss callback, nothing closes.
        if (!m_box->geometry().contains(event->position().toPoint()) && m_dismiss)
            m_dismiss();
    }

private:
    QWidget *m_box = nullptr;
    std::function<void()> m_dismiss;
};

}  // namespace

HandoutScreen::HandoutScreen(QWidget *parent) : BaseScreen(parent) {}

void HandoutScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("jiangyi_enter", "讲义_进入");
    // m_titleString must be set before the view loads; it titles both the screen and the print
    // job.
    setTitle(m_titleString);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    foundation::ui::startPageInPlace(this, [this, column] {
        // Server HTML: no scripts, no local files; no token and no bridge are ever given to it.
        m_web = new platform::WebView(platform::WebView::Settings::untrusted(), this);
        m_web->setShouldStartLoad([](const QUrl &, platform::WebView::Navigation navigation) {
            // The handout is one page: links in it lead nowhere from here.
            return navigation == platform::WebView::Navigation::Other;
        });
        // The view stays hidden until the HTML arrives, so a failed request leaves no empty page.
        m_web->hide();
        column->addWidget(m_web);
        connect(m_web, &platform::WebView::loadFinished, this, [this] {
            foundation::ui::hideLoading(this);
            // This is the only place m_loaded becomes true; printTapped refuses to open the popup
            // until then.
            m_loaded = true;
            m_currentUrl = m_web->url().toString();
        });
        m_call = api::handoutPage(m_courseId, [this](const ApiResult &r) { answered(r); });
    });
}

void HandoutScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    setRightButton(QStringLiteral("打印"), style::white());
    platform::reportEvent("jiangyi_dayin_click", "讲义_打印_点击");
}

void HandoutScreen::answered(const ApiResult &result)
{
    const api::HandoutPage page = api::readHandout(result);
    if (!page.shown) {
        foundation::ui::hideLoading(this);
        // A transport failure gets no error here. Any other refusal shows the server's message, or
        // "讲义加载失败" when it sent none. Either way the web view stays hidden and m_loaded stays
        // false, so printing stays refused.
        if (result.outcome != ApiResult::Outcome::TransportFailed)
            foundation::hud::showError(page.message.isEmpty() ? QStringLiteral("讲义加载失败") : page.message, this);
        return;
    }
    m_web->show();
    // Loading only starts here; hideLoading and m_loaded wait for loadFinished.
    m_web->loadHtml(page.html);
}

void HandoutScreen::clickRightButton(QAbstractButton *)
{
    printTapped();
}

QPushButton *HandoutScreen::popupButton(const QString &title) const
{
    // Returns null while no popup is open; otherwise the first popup button with exactly this
    // title.
    if (!m_popup)
        return nullptr;
    for (auto *b : m_popup->findChildren<QPushButton *>())
        if (b->text() == title)
            return b;
    return nullptr;
}

void HandoutScreen::printTapped()
{
    // A second tap while the popup is open does nothing.
    if (m_popup)
        return;
    // Nothing to print or mail before the handout is there.
    if (!m_loaded) {
        foundation::hud::showMessage(QStringLiteral("讲义还没有加载完成"));
        return;
    }
    platform::reportEvent("dayintanceng_enter", "打印弹层_进入");
    // The popup lives on the window, so its callbacks can outlast this screen; each one checks
    // self first.
    QPointer<HandoutScreen> self(this);
    m_popup = new PrintChoicePopup(
        window(),
        [self] {
            if (!self)
                return;
            platform::reportEvent("dayintanceng_wuxiandayin_click", "打印弹层_无线打印_点击");
            // The popup is closed before printing so it is not over the window while the print
            // runs. closePopup defers the delete, so this lambda can still finish.
            self->closePopup();
            // The completion checks self again, since the screen may be gone by the time the print
            // ends.
            platform::PrintService::printWebView(self->m_web, self->m_titleString, [self](const platform::PrintResult &r) {
                if (!r.completed) {
                    qCWarning(lcUi).noquote() << "可能无法完成，因为印刷错误:" << r.error;
                    // The teacher learns that nothing was printed, not only the log.
                    if (self)
                        foundation::hud::showError(QStringLiteral("打印失败：讲义没能存为 PDF"), self);
                    return;
                }
                // No printer is reachable here: the teacher is told where the PDF went, folder
                // and all, to print it from there.
                if (self)
                    foundation::hud::showSuccess(
                        QStringLiteral("已存为 %1").arg(QDir::toNativeSeparators(r.filePath)));
            });
        },
        [self] {
            if (self)
                self->emailTapped();
        },
        [self] {
            if (!self)
                return;
            platform::reportEvent("dayintanceng_back", "打印弹层_返回");
            self->closePopup();
        });
}

void HandoutScreen::emailTapped()
{
    platform::reportEvent("dayintanceng_fasongyouxiangzaidayin_click", "打印弹层_发送邮箱再打印_点击");
    auto *email = new HandoutEmailScreen;
    email->setCourseIdStr(m_courseId);
    email->setCurrentUrl(QString(QLatin1String("")));
    if (auto *nav = navigationController())
        nav->pushViewController(email, true);
    else
        delete email;
    // The popup is closed whether or not the push happened, so it never stays over the window.
    closePopup();
}

void HandoutScreen::closePopup()
{
    if (m_popup) {
        m_popup->hide();
        // deleteLater, not delete, because closePopup is reached from the popup's own button and
        // press handlers while they are still running.
        m_popup->deleteLater();
    }
    // Cleared even when no popup was open, so printTapped can always open a new one.
    m_popup = nullptr;
}

void HandoutScreen::backToBeforeView()
{
    platform::reportEvent("jiangyi_back", "讲义_返回");
    // The popup sits over the window, not over this screen, so it must go before leaving or it
    // would stay over the previous screen.
    closePopup();
    BaseScreen::backToBeforeView();
}

namespace {
HandoutScreen *stageHandout(platform::ScreenStage &stage, const QString &courseId)
{
    previews::signIn(stage);
    auto *handout = new HandoutScreen;
    handout->setCourseIdStr(courseId);
    handout->setTitleString(QStringLiteral("1.1 概念讲解"));
    stage.push(handout, {new platform::ViewController});
    // Waits at most 60 settles of 50 for the page to load. A refused handout leaves m_loaded
    // false, so that preview runs all 60.
    for (int i = 0; i < 60 && !handout->pageLoaded(); ++i)
        stage.settle(50);
    stage.settle(200);
    return handout;
}
}  // namespace

KW_REGISTER_SCREEN("HandoutScreen", "the handout of 1.1 概念讲解",
                   [](platform::ScreenStage &stage) { stageHandout(stage, QStringLiteral("70011")); })
KW_REGISTER_SCREEN("HandoutScreen.print", "the print choice over the handout",
                   [](platform::ScreenStage &stage) {
                       // The popup opens only if the page loaded within the wait; otherwise the
                       // not-loaded message shows instead.
                       stageHandout(stage, QStringLiteral("70011"))->printTapped();
                       stage.settle(50);
                   })
KW_REGISTER_SCREEN("HandoutScreen.failed", "a handout the server refused",
                   [](platform::ScreenStage &stage) { stageHandout(stage, QStringLiteral("0")); })

}  // namespace plans
