/*
 * Builds the phone dialog as a fixed-size card centred on the dialog: two one-line digit views,
 * the code button, and a cancel/confirm row. The code button requests an SMS code and starts a
 * countdown that disables the button and shrinks its font to fit. Confirm has the code checked;
 * when it is accepted, the number goes to the presenter's callback and the presenter is asked to
 * close. The first focus-in on either view animates the card to a place chosen by screen height,
 * and from then on resizes no longer recentre it.
 */
#include "account/PhoneChangeDialog.h"

#include "account/AccountApi.h"
#include "account/ScreenParts.h"
#include "account/SmsCodeButton.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "foundation/core/TextChecks.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiClock.h"
#include "shell/ScreenFactory.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::PlaceholderTextEdit;

namespace {

// The card's fixed size is used both to centre it and for each raised place. kRaiseMs is the
// length of the raise animation.
constexpr int kBoxWidth = 300;
constexpr int kBoxHeight = 200;
constexpr int kRaiseMs = 400;

// Makes one of the two boxed text views: placeholder, digits-only hint, 40 high, no scroll bars or
// wrapping, and a character limit enforced on each change.
PlaceholderTextEdit *textView(const QString &placeholder, int limit)
{
    auto *view = new PlaceholderTextEdit;
    view->setPlaceholder(placeholder);
    view->setPlaceholderTextColor(style::placeholder());
    view->setYOffest(11);
    view->setFont(style::systemFont(style::kBodyPoints));
    view->setFixedHeight(40);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setInputMethodHints(Qt::ImhDigitsOnly);
    view->setAccessibleName(placeholder.trimmed());
    kit::style(view, kit::FieldRole::Boxed);
    // One line of at most `limit` characters: what goes past it (a paste) is refused.
    QObject::connect(view, &QPlainTextEdit::textChanged, view, [view, limit] {
        // With a limit of 11, a paste that leaves 13 characters is cut to its first 11, and a
        // newline, such as from Enter, is removed before counting.
        const QString text = view->toPlainText();
        QString kept = text;
        kept.remove(QLatin1Char('\n'));
        kept = kept.left(limit);
        if (kept != text) {
            // setText would emit textChanged again and re-run this lambda; the blocker keeps the
            // correction from re-entering. The cursor is then put at the end.
            const QSignalBlocker block(view);
            view->setText(kept);
            view->moveCursor(QTextCursor::End);
        }
    });
    return view;
}

}  // namespace

PhoneChangeDialog::PhoneChangeDialog(QWidget *parent) : BaseScreen(parent) {}

void PhoneChangeDialog::setPresenter(QObject *presenter,
                                     std::function<void(const QString &)> phoneChosen,
                                     std::function<void()> close)
{
    // The presenter is held in a QPointer, so once it is destroyed the checks in
    // determinebuttonAction and closeThroughPresenter skip both callbacks.
    m_presenter = presenter;
    m_phoneChosen = std::move(phoneChosen);
    m_close = std::move(close);
}

void PhoneChangeDialog::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // The presenter's dimmed, blurred layer shows around the box.
    showWhatIsBehind();
    buildViews();
}

void PhoneChangeDialog::buildViews()
{
    m_box = kit::card(this);
    QVBoxLayout *column = kit::cardLayout(m_box);
    column->setContentsMargins(15, 20, 15, 0);
    column->setSpacing(12);

    auto *phoneRow = new QHBoxLayout;
    m_phoneView = textView(QStringLiteral("  请输入手机号码"), kPhoneLimit);
    m_phoneView->setObjectName(QStringLiteral("phoneTextView"));
    phoneRow->addWidget(m_phoneView, 1);
    m_codeButton = smsCodeButton::make(QStringLiteral("获取验证码"), QSize(100, 40));
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setAccessibleName(QStringLiteral("获取验证码"));
    connect(m_codeButton, &QPushButton::clicked, this, &PhoneChangeDialog::codebuttonAction);
    phoneRow->addWidget(m_codeButton);
    column->addLayout(phoneRow);

    m_codeView = textView(QStringLiteral("  验证码"), kCodeLimit);
    m_codeView->setObjectName(QStringLiteral("codeTextView"));
    column->addWidget(m_codeView);
    column->addStretch();
    column->addWidget(kit::separator());

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_cancelButton = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &PhoneChangeDialog::cancelbuttnAction);
    m_determineButton = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight);
    m_determineButton->setObjectName(QStringLiteral("determineButton"));
    connect(m_determineButton, &QPushButton::clicked, this,
            &PhoneChangeDialog::determinebuttonAction);
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(kit::separator(Qt::Vertical));
    buttons->addWidget(m_determineButton, 1);
    column->addLayout(buttons);

    for (PlaceholderTextEdit *view : {m_phoneView, m_codeView}) {
        drawButtonOnKeyBoard(view);
        view->installEventFilter(this);
    }

    m_countdown = new Countdown(this);
    connect(m_countdown, &Countdown::ticked, this, &PhoneChangeDialog::countdownTicked);
    placeBox();
}

void PhoneChangeDialog::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    placeBox();
}

void PhoneChangeDialog::placeBox()
{
    // Centres the card until the keyboard raise; e.g. a 375 by 667 dialog puts it at (37, 233). It
    // is skipped once raised, so a resize does not undo the animation.
    if (!m_box || m_isKeyBoardUp)
        return;
    // The box rises over the keyboard by an animation of its place (raiseForKeyboard), so its
    // place is set by hand; its measure is the box's own.
    m_box->setGeometry((width() - kBoxWidth) / 2, (height() - kBoxHeight) / 2, kBoxWidth,
                       kBoxHeight);
}

QRect PhoneChangeDialog::returnFrameForComplainFrame() const
{
    // Chosen by the screen's height in points, not the dialog's size; e.g. a screen 375 wide and
    // 667 high gives (37, 100, 300, 200). Any other height puts the card at the top-left corner.
    const QSize screen = platform::Device::screenSizePoints();
    const int left = (screen.width() - kBoxWidth) / 2;
    switch (screen.height()) {
    case 480:  // 3.5 inch
        return {left, 20, kBoxWidth, kBoxHeight};
    case 568:  // 4 inch
        return {left, 60, kBoxWidth, kBoxHeight};
    case 667:  // 4.7 inch
        return {left, 100, kBoxWidth, kBoxHeight};
    case 736:  // 5.5 inch
        return {left, 130, kBoxWidth, kBoxHeight};
    default:
        return {0, 0, kBoxWidth, kBoxHeight};
    }
}

bool PhoneChangeDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus-in on one of the two views raises the card. Every event still goes on to the
    // base filter.
    if (event->type() == QEvent::FocusIn && (watched == m_phoneView || watched == m_codeView))
        raiseForKeyboard();
    return BaseScreen::eventFilter(watched, event);
}

void PhoneChangeDialog::raiseForKeyboard()
{
    // This file only ever sets the flag to true, so the raise happens once. After that, a later
    // focus-in or resize leaves the card where the animation put it.
    if (m_isKeyBoardUp)
        return;
    m_isKeyBoardUp = true;
    const QRect from = m_box->geometry();
    const QRect to = returnFrameForComplainFrame();
    QPointer<QFrame> box = m_box;
    // The card moves from its place to the target as t runs from 0 to 1 over 400 ms, and only its
    // position changes. E.g. for y going from 233 to 100, t 0.5 gives 233 + int(-66.5) = 167. The
    // QPointer stops the moves if the card is destroyed first.
    platform::Animation::run(this, kRaiseMs, 0.0, 1.0, [box, from, to](double t) {
        if (box)
            box->move(from.x() + int((to.x() - from.x()) * t),
                      from.y() + int((to.y() - from.y()) * t));
    }, {});
}

void PhoneChangeDialog::countdownTicked(int remaining)
{
    if (remaining > 0) {
        m_codeButton->setEnabled(false);
        m_codeButton->setText(QStringLiteral("重新获取 %1秒").arg(remaining));
        // 16 points, or less where the count would not fit the button's width.
        int points = 16;
        while (points > 11 && QFontMetrics(style::systemFont(points))
                                      .horizontalAdvance(m_codeButton->text()) >
                                  m_codeButton->width() - 6)
            --points;
        m_codeButton->setFont(style::systemFont(points));
        return;
    }
    // At zero the button is on again with its first text in orange; the font keeps the last size
    // the loop chose.
    m_codeButton->setEnabled(true);
    m_codeButton->setText(QStringLiteral("获取验证码"));
    smsCodeButton::setColor(m_codeButton, style::kOrange);
}

void PhoneChangeDialog::codebuttonAction()
{
    // Empty and then badly formed numbers are refused before any request. A tap while a code
    // request is out assigns a new call to m_codeCall.
    dismissKeyBoard();
    const QString phone = m_phoneView->text();
    if (phone.isEmpty()) {
        foundation::hud::showError(QStringLiteral("手机号码不能为空"));
        return;
    }
    if (!foundation::text::isMobilephone(phone)) {
        foundation::hud::showError(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    QPointer<PhoneChangeDialog> self(this);
    m_codeCall = api::requestSmsCode(phone, api::CodeBody::WithDevice, std::nullopt,
                                     [self](const api::SmsCodeReply &reply) {
                                         if (!self)
                                             return;
                                         // Only Sent starts the countdown; unlisted outcomes, such
                                         // as a failed transport, show nothing.
                                         switch (reply.outcome) {
                                         case api::SmsCodeReply::Outcome::Sent:
                                             self->startGetVer();
                                             break;
                                         // The dialog has no image captcha: a 5555 is a refusal.
                                         case api::SmsCodeReply::Outcome::CaptchaRequired:
                                         case api::SmsCodeReply::Outcome::Refused:
                                             foundation::hud::showError(reply.message, self);
                                             break;
                                         default:
                                             break;
                                         }
                                     });
}

void PhoneChangeDialog::determinebuttonAction()
{
    dismissKeyBoard();
    // The callback captures this number, so the presenter gets the number as it was at the tap,
    // even if the view changes before the answer.
    const QString phone = m_phoneView->text();
    if (phone.isEmpty()) {
        foundation::hud::showError(QStringLiteral("手机号码不能为空"));
        return;
    }
    if (m_codeView->text().isEmpty()) {
        foundation::hud::showError(QStringLiteral("验证码不能为空"));
        return;
    }
    if (m_checkCall.isPending())
        return;
    platform::Analytics::shared().event(QStringLiteral("baseInfo_phoneDialog_ok"));
    QPointer<PhoneChangeDialog> self(this);
    m_checkCall = api::checkSmsCode(phone, m_codeView->text(), QStringLiteral("VerificationCode"),
                                    [self, phone](const api::Verdict &v) {
                                        if (!self)
                                            return;
                                        // An accepted code hands the number on only while the
                                        // presenter lives, then asks for the close. A refusal
                                        // shows the server's message, and any other outcome leaves
                                        // the dialog as it is.
                                        if (v.accepted()) {
                                            if (self->m_presenter && self->m_phoneChosen)
                                                self->m_phoneChosen(phone);
                                            self->closeThroughPresenter();
                                        } else if (v.outcome == api::Verdict::Outcome::Refused) {
                                            foundation::hud::showError(v.message, self);
                                        }
                                    });
}

void PhoneChangeDialog::cancelbuttnAction()
{
    dismissKeyBoard();
    closeThroughPresenter();
}

// The dialog never closes itself: with the presenter gone or no close callback, this does nothing.
void PhoneChangeDialog::closeThroughPresenter()
{
    if (m_presenter && m_close)
        m_close();
}

void PhoneChangeDialog::startGetVer() { m_countdown->start(kCountdownSeconds); }

// The basic-information editors of the profile open it by this name.
KW_REGISTER_CLASS(PhoneChangeDialog, "ModifyPhoneViewController")

}  // namespace account
