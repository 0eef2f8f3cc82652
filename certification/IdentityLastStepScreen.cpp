/*
 * Builds the last step of identity certification: three tappable rows for the introduction, the
 * teaching-feature labels and the guarantees, each opening its profile editor. Every time the
 * screen appears it asks the marketplace for the teacher detail again and redraws the rows from
 * the reply. "完成" checks the reply-backed lists and the introduction text in a fixed order. On
 * success it stores a completion flag, signs in again, and pops back to the nearest certification
 * overview below it, or to the root.
 */
#include "certification/IdentityLastStepScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/ProfileUi.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace certification {

namespace hud = foundation::hud;
namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {
constexpr int kCaptionHeight = 50;  // a caption stays on the first line of a taller row
}  // namespace

// The introduction label shows this text while the teacher has none. "完成" compares the label
// against it, so the prompt also serves as the marker for "no introduction".
const QString IdentityLastStepScreen::kIntroductionPrompt = QStringLiteral("请用一段话介绍下自己");

IdentityLastStepScreen::IdentityLastStepScreen(QWidget *parent) : BaseScreen(parent)
{
}

// A white row that is one button: the caption, the value and the arrow let touches through to
// the button beneath; a line closes the row.
QPushButton *IdentityLastStepScreen::row(const QString &title, QLabel **value, int height)
{
    // The row widget is parented to the screen and added to m_rows at the end, so m_rows must
    // exist before any call (viewDidLoad creates it first).
    auto *r = new QWidget(this);
    r->setFixedHeight(height);
    profile::fillWith(r, style::white());
    auto *stack = new QGridLayout(r);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *button = kit::button(QString(), kit::ButtonRole::Plain, r);
    button->setAccessibleName(title);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The button spans both grid rows (content and separator), so a tap anywhere in the row, rule
    // included, lands on it.
    stack->addWidget(button, 0, 0, 2, 1);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(style::kMargin, 0, 14, 0);
    line->setSpacing(0);
    auto *caption = kit::label(title, kit::TextRole::Body, r);
    caption->setFixedSize(90, kCaptionHeight);
    // Each child laid over the button ignores the mouse; without this, taps on the caption, value
    // or arrow would never reach the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(caption, 0, Qt::AlignTop);
    *value = kit::label(QString(), kit::TextRole::Secondary, r);
    (*value)->setWordWrap(true);
    (*value)->setFont(style::systemFont(14));
    (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*value)->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(*value, 1);
    line->addSpacing(8);
    auto *arrow = new QLabel(r);
    arrow->setFixedSize(8, 14);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(8, 14)));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(arrow, 0, Qt::AlignVCenter);
    // The text line goes into the same cell as the button but is added after it, so it draws on
    // top while the button stays underneath.
    stack->addLayout(line, 0, 0);
    auto *rule = kit::separator(Qt::Horizontal, r);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(rule, 1, 0);
    // Rows stack in call order, each separated from the next by the layout's 10-pixel spacing.
    m_rows->addWidget(r);
    return button;
}

void IdentityLastStepScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    profile::setScreenTitle(this, QStringLiteral("认证教师"));
    platform::reportEvent("gerenjianjie_enter", "个人简介_进入");
    m_complete = setRightButton(QStringLiteral("完成"), style::white());
    connect(m_complete, &QPushButton::clicked, this, [this] { completeButtonAction(); });

    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 10, 0, 0);
    m_rows->setSpacing(10);
    m_introductionRow = row(QStringLiteral("个人简介"), &m_introduction, 100);
    m_introduction->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_introduction->setText(kIntroductionPrompt);
    m_labelsRow = row(QStringLiteral("教学特点"), &m_labels, 50);
    m_guaranteesRow = row(QStringLiteral("教师保障"), &m_guarantees, 50);
    // The trailing stretch keeps the three rows at the top instead of spreading them over the
    // screen's height.
    m_rows->addStretch(1);

    connect(m_introductionRow, &QPushButton::clicked, this, [this] {
        auto *editor = new profile::IntroductionEditorScreen;
        // The introduction editor is always opened with setIsRequest(true); the other editors get
        // their own setup below.
        editor->setIsRequest(true);
        navigationController()->pushViewController(editor, true);
    });
    connect(m_labelsRow, &QPushButton::clicked, this, [this] {
        navigationController()->pushViewController(new profile::TeachingFeaturesEditorScreen, true);
    });
    connect(m_guaranteesRow, &QPushButton::clicked, this, [this] {
        auto *editor = new profile::GuaranteesEditorScreen;
        editor->setIsFromCertification(true);
        // The guarantees editor starts from the comma-separated string of the last reply, or an
        // empty string before any reply has arrived.
        editor->setProtection(m_protection);
        navigationController()->pushViewController(editor, true);
    });
}

void IdentityLastStepScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Asking again on each appearance is what brings in the edits saved in an editor once it is
    // popped and this screen shows again.
    networkRequest();
}

void IdentityLastStepScreen::networkRequest()
{
    // A new request replaces (and cancels) the one still on its way.
    m_detail = api::teacherDetail(QStringLiteral("laoshixiaqig"), [this](const api::ApiResult &r) {
        // When the reply cannot be read, nothing changes and the rows keep what they last showed.
        if (const std::optional<api::PublicProfileParts> parts = api::readPublicProfileParts(r))
            showParts(*parts);
    });
}

void IdentityLastStepScreen::showParts(const api::PublicProfileParts &parts)
{
    // Every reply is the marketplace's present word: a part it no longer holds is no longer
    // shown, and "完成" judges by what the marketplace holds.
    m_protection = parts.guarantees;
    m_introduction->setText(parts.introduction.isEmpty() ? kIntroductionPrompt : parts.introduction);
    // The empty check matters because splitting an empty QString gives one empty element, which
    // would pass the labels check in completeButtonAction. For example, "a,b,c" gives three
    // labels, shown as "a b c " with a trailing space.
    m_labelList = parts.labels.isEmpty() ? QStringList() : parts.labels.split(QLatin1Char(','));
    m_labels->setText(m_labelList.isEmpty() ? QString() : m_labelList.join(QLatin1Char(' ')) + QLatin1Char(' '));
    // For example, "x,y" gives two guarantees, shown as "2/10".
    m_guaranteeList = m_protection.isEmpty() ? QStringList() : m_protection.split(QLatin1Char(','));
    m_guarantees->setText(m_guaranteeList.isEmpty() ? QString()
                                                    : QStringLiteral("%1/10").arg(m_guaranteeList.size()));
}

void IdentityLastStepScreen::completeButtonAction()
{
    const QString introduction = m_introduction->text();
    // The checks run in the order introduction, labels, guarantees, and only the first one that
    // fails shows its message.
    if (introduction == kIntroductionPrompt || introduction.isEmpty()) {
        hud::showError(QStringLiteral("简介不能为空"));
        return;
    }
    if (m_labelList.isEmpty()) {
        hud::showError(QStringLiteral("标签不能为空"));
        return;
    }
    if (m_guaranteeList.isEmpty()) {
        hud::showError(QStringLiteral("教师保障不能为空"));
        return;
    }
    // The flag is written before the success message and the new sign-in, and it is written
    // whatever happens with the navigation below.
    platform::UserDefaults::standard().setInteger(1, QStringLiteral("isCompeleteInfos"));
    hud::showSuccess(QStringLiteral("注册信息提交成功"));
    foundation::model::SessionManager::shared().login();
    platform::reportEvent("gerenjianjie_wancheng_click", "个人简介_完成_点击");
    // Back to the certification overview the flow was opened from, which shows the identity
    // certification under review from now on, as the marketplace has it; without one, the tab's
    // root.
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // The scan walks down from the screen just below this one, so the nearest overview wins. If
    // this screen is not in the stack, indexOf gives -1, the loop never runs, and the stack pops
    // to its root.
    for (qsizetype i = stack.indexOf(this) - 1; i >= 0; --i) {
        if (auto *overview = dynamic_cast<shell::CertificationOverviewInputs *>(stack.at(i))) {
            // The overview gets the value 2 before it is shown again by the pop.
            overview->setIsAuthSuccess(2);
            nav->popToViewController(stack.at(i), true);
            return;
        }
    }
    nav->popToRootViewController(true);
}

void IdentityLastStepScreen::backToBeforeView()
{
    platform::reportEvent("gerenjianjie_back", "个人简介_返回");
    BaseScreen::backToBeforeView();
}

// The class is registered under the same name pageName() returns.
KW_REGISTER_CLASS(IdentityLastStepScreen, "RenZhengjiaoshiViewController")

}  // namespace certification
