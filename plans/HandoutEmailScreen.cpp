/*
 * Two screens for mailing a handout. HandoutEmailScreen takes the address, checks its form with
 * foundation::text::isEmail and pushes HandoutEmailResultScreen with the address and the course
 * id; the address screen sends nothing itself. The result screen sends once when its view loads,
 * keeps the call in m_call, and on the answer draws a tick or a cross with its buttons into
 * m_result. From there, "更换其他邮箱" pops back to the address screen, whose viewWillAppear lets the
 * next tap send again, and "返回学员讲义" pops to the handout.
 */
#include "plans/HandoutEmailScreen.h"

#include "foundation/core/TextChecks.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "plans/PlanPreviews.h"
#include "plans/PlansApi.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(HandoutEmailScreen, "KWSendEmailViewController")
KW_REGISTER_CLASS(HandoutEmailResultScreen, "KWSendResultViewController")

// --- The address -----------------------------------------------------------------------------

HandoutEmailScreen::HandoutEmailScreen(QWidget *parent) : BaseScreen(parent) {}

void HandoutEmailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("发送到邮箱"));
    platform::reportEvent("fasongdaoyouxiang_enter", "发送到邮箱_进入");
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("emailField"));
    m_field->setPlaceholderText(QStringLiteral("输入邮箱地址"));
    m_field->setFont(style::systemFont(15));
    m_field->setFixedHeight(style::kRowHeight);
    m_field->setFrame(false);
    m_field->setTextMargins(15, 0, 0, 0);
    drawButtonOnKeyBoard(m_field);
    adoptTextField(m_field);
    m_send = kit::button(QStringLiteral("发送"), kit::ButtonRole::Primary);
    m_send->setFixedHeight(style::kRowHeight);
    connect(m_send, &QPushButton::clicked, this, &HandoutEmailScreen::sendTapped);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_field);
    column->addSpacing(30);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(m_send);
    column->addLayout(buttonRow);
    column->addStretch(1);
    m_field->setFocus();
}

void HandoutEmailScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // When this screen shows again, for example after "更换其他邮箱" popped the result, another send is
    // allowed.
    m_pushed = false;
}

void HandoutEmailScreen::sendTapped()
{
    // One result screen (one mail) per tap that passes, however fast the taps come.
    if (m_pushed)
        return;
    platform::reportEvent("fasongdaoyouxiang_fasong_click", "发送到邮箱_发送_点击");
    // A malformed address shows an alert and leaves m_pushed unchanged, so the teacher can correct
    // it and tap again.
    if (!foundation::text::isEmail(m_field->text())) {
        platform::AlertController::showMessage(QStringLiteral("请您输入正确的邮箱号!"), QString(),
                                               QStringLiteral("确定"));
        return;
    }
    auto *result = new HandoutEmailResultScreen;
    result->setEmailNumber(m_field->text());
    result->setCourseIdStr(m_courseId);
    result->setCurrentUrl(QString(QLatin1String("")));
    if (auto *nav = navigationController()) {
        // Set only when a result screen really goes on the stack. Without a navigation controller
        // the result is deleted and later taps still work.
        m_pushed = true;
        nav->pushViewController(result, true);
    } else {
        delete result;
    }
}

void HandoutEmailScreen::backToBeforeView()
{
    platform::reportEvent("fasongdaoyouxiang_back", "发送到邮箱_返回");
    BaseScreen::backToBeforeView();
}

// --- The result ------------------------------------------------------------------------------

HandoutEmailResultScreen::HandoutEmailResultScreen(QWidget *parent) : BaseScreen(parent) {}

void HandoutEmailResultScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("邮件发送"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 0);
    m_result = new QWidget;
    column->addWidget(m_result);
    column->addStretch(1);
    // The overlay stays up until the answer arrives; every outcome hides it in the callback.
    foundation::ui::showLoading(this);
    // The address and course id are read here, so both setters must be called before the view
    // loads.
    m_call = api::sendMail(m_address, m_courseId, [this](const ApiResult &r) {
        foundation::ui::hideLoading(this);
        switch (api::readMailOutcome(r)) {
        case api::MailOutcome::Success: showOutcome(QStringLiteral("success")); break;
        case api::MailOutcome::Fail: showOutcome(QStringLiteral("fail")); break;
        // For Other, the first value of the answer's list is passed on as text. showOutcome stores
        // it but draws only for "success" or "fail", so any other word leaves m_result empty.
        case api::MailOutcome::Other: showOutcome(platform::valueText(r.list.value(0))); break;
        }
    });
}

void HandoutEmailResultScreen::showOutcome(const QString &outcome)
{
    // Stored before the check, so isSuccess also reports outcomes that draw nothing.
    m_outcome = outcome;
    const bool success = outcome == QLatin1String("success");
    if (!success && outcome != QLatin1String("fail"))
        return;
    auto *column = new QVBoxLayout(m_result);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(10);
    auto *mark = kit::label(success ? QStringLiteral("✓") : QStringLiteral("✕"),
                            success ? kit::TextRole::Accent : kit::TextRole::Warning);
    mark->setObjectName(QStringLiteral("resultPicture"));
    mark->setFont(style::systemFont(72, true));
    mark->setAlignment(Qt::AlignCenter);
    column->addWidget(mark);
    auto *text = kit::label(success ? QStringLiteral("邮件发送成功") : QStringLiteral("邮件发送失败"), kit::TextRole::Body);
    text->setObjectName(QStringLiteral("resultLabel"));
    text->setAlignment(Qt::AlignCenter);
    text->setFixedHeight(30);
    column->addWidget(text);
    column->addSpacing(20);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Only a failure offers another address; a success shows just the way back.
    if (!success) {
        auto *change = kit::button(QStringLiteral("更换其他邮箱"), kit::ButtonRole::Primary);
        change->setFixedHeight(style::kRowHeight);
        connect(change, &QPushButton::clicked, this, &HandoutEmailResultScreen::changeEmail);
        buttons->addWidget(change);
    }
    auto *back = kit::button(QStringLiteral("返回学员讲义"), kit::ButtonRole::Primary);
    back->setFixedHeight(style::kRowHeight);
    connect(back, &QPushButton::clicked, this, &HandoutEmailResultScreen::backToHandout);
    buttons->addWidget(back);
    column->addLayout(buttons);
}

QString HandoutEmailResultScreen::resultText() const
{
    // Returns an empty string until an outcome is drawn, since the label exists only from then on.
    auto *l = m_result ? m_result->findChild<QLabel *>(QStringLiteral("resultLabel")) : nullptr;
    return l ? l->text() : QString();
}

// Finds a drawn button by its exact title. Returns null before an outcome, or when that title is
// not shown, such as "更换其他邮箱" after a success.
QPushButton *HandoutEmailResultScreen::button(const QString &title) const
{
    if (!m_result)
        return nullptr;
    for (auto *b : m_result->findChildren<QPushButton *>())
        if (b->text() == title)
            return b;
    return nullptr;
}

void HandoutEmailResultScreen::backToHandout()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    // Pops to the first listed screen whose page name is "KWHandoutViewController", which drops
    // this screen and the address screen. When there is none, only this screen is popped.
    for (platform::ViewController *screen : nav->viewControllers())
        if (screen->pageName() == QLatin1String("KWHandoutViewController")) {
            nav->popToViewController(screen, true);
            return;
        }
    nav->popViewController(true);
}

void HandoutEmailResultScreen::changeEmail()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

namespace {
void stageResult(platform::ScreenStage &stage)
{
    previews::signIn(stage);
    auto *result = new HandoutEmailResultScreen;
    // The preview sends a mail to this sample address as soon as the result screen loads.
    result->setEmailNumber(QStringLiteral("teacher@example.com"));
    result->setCourseIdStr(QStringLiteral("70011"));
    stage.push(result, {new platform::ViewController});
    stage.settle(400);
}
}  // namespace

KW_REGISTER_SCREEN("HandoutEmailScreen", "the address a handout is mailed to",
                   [](platform::ScreenStage &stage) {
                       stage.push(new HandoutEmailScreen, {new platform::ViewController});
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("HandoutEmailResultScreen", "a handout mailed",
                   [](platform::ScreenStage &stage) { stageResult(stage); })

}  // namespace plans
