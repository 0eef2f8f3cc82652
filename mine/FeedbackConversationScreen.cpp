/*
 * Sends an opinion with a contact as one message through the analytics service's feedback call. On
 * success it clears the opinion, shows a success message and pops the screen. `viewDidLoad` builds
 * the fields and the button and also fetches the existing conversation into `m_conversation`.
 * Every asynchronous reply holds a `QPointer`, so a reply that arrives after the screen is gone
 * does nothing. The send button stays disabled from the post until its reply.
 */
#include "mine/FeedbackConversationScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "mine/MineApi.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace {
constexpr int kSendPoints = 14;  // the send title keeps the window's text size
}  // namespace

FeedbackConversationScreen::FeedbackConversationScreen(QWidget *parent) : BaseScreen(parent)
{
    setTitle(QStringLiteral("意见反馈"));
    setNavTitle(this, QStringLiteral("意见反馈"));
}

// The contact is appended after the fixed label even when it is empty. For example, opinion "好"
// with contact "123" gives content "好 联系方式:123". The type and os are fixed, and the user id comes
// from `api::userId()` at call time.
QVariantMap FeedbackConversationScreen::message(const QString &opinion, const QString &contact)
{
    return {{QStringLiteral("content"), QStringLiteral("%1 联系方式:%2").arg(opinion, contact)},
            {QStringLiteral("type"), QStringLiteral("user_reply")},
            {QStringLiteral("user_id"), api::userId()},
            {QStringLiteral("os"), QStringLiteral("IOS")}};
}

void FeedbackConversationScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    m_question = new QPlainTextEdit(this);
    m_question->setObjectName(QStringLiteral("questionText"));
    m_question->setFrameShape(QFrame::NoFrame);
    kit::style(m_question, kit::FieldRole::Filled);
    // Routes the question's key presses through `eventFilter`, where Return drops focus instead of
    // adding a line break.
    m_question->installEventFilter(this);
    m_contact = new QLineEdit(this);
    m_contact->setObjectName(QStringLiteral("contactField"));
    m_contact->setPlaceholderText(QStringLiteral("请输入联系方式"));
    // The hint only steers the input method; whatever text is typed is kept and sent.
    m_contact->setInputMethodHints(Qt::ImhDigitsOnly);
    m_contact->setFixedHeight(40);
    kit::style(m_contact, kit::FieldRole::Filled);
    m_contact->setTextMargins(8, 0, 0, 0);
    // Return in the contact field only drops focus; it does not send.
    connect(m_contact, &QLineEdit::returnPressed, m_contact, &QWidget::clearFocus);
    m_send = kit::button(QStringLiteral("发送"), kit::ButtonRole::Confirm, this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    kit::styleLook(m_send, kit::ButtonRole::Confirm, kSendPoints);
    m_send->setFixedHeight(40);
    connect(m_send, &QPushButton::clicked, this, &FeedbackConversationScreen::postButtonAction);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);
    // The question and the trailing stretch, each with factor 1, share the height left over.
    column->addWidget(m_question, 1);
    column->addWidget(m_contact);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(m_send);
    column->addLayout(buttonRow);
    column->addStretch(1);

    // The conversation is fetched and kept; nothing shows it.
    QPointer<FeedbackConversationScreen> self(this);
    // An error is only logged. The list is then rebuilt from whatever messages came, so a reply
    // with an error and no messages empties `m_conversation`.
    platform::Analytics::shared().fetchFeedback([self](const QVariantList &messages, const QString &error) {
        if (!error.isEmpty())
            qCInfo(lcUi).noquote() << "feedback fetch:" << error;
        if (!self)
            return;
        self->m_conversation.clear();
        for (const QVariant &m : messages) {
            auto message = std::make_shared<FeedbackMessage>();
            message->setValuesForKeysWithDictionary(m.toMap());
            self->m_conversation.append(message);
        }
    });
}

bool FeedbackConversationScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter on the question are swallowed; every other event goes on to the base
    // class.
    if (watched == m_question && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_question->clearFocus();
            return true;
        }
    }
    return BaseScreen::eventFilter(watched, event);
}

void FeedbackConversationScreen::postButtonAction()
{
    m_question->clearFocus();
    m_contact->clearFocus();
    // Taps while a post is on its way do nothing, since the button comes back only in the reply
    // callback.
    m_send->setEnabled(false);
    QPointer<FeedbackConversationScreen> self(this);
    platform::Analytics::shared().postFeedback(
        message(m_question->toPlainText(), m_contact->text()), [self](const QString &error) {
            if (!self)
                return;
            // Re-enabled on both outcomes, before the error is looked at.
            self->m_send->setEnabled(true);
            if (!error.isEmpty()) {
                // The opinion stays for another try.
                qCInfo(lcUi).noquote() << "feedback post:" << error;
                return;
            }
            self->m_question->clear();
            foundation::hud::showSuccess(QStringLiteral("您的意见已发送"));
            // The pop happens only when the screen sits in a navigation controller.
            if (auto *nav = self->navigationController())
                nav->popViewController(true);
        });
}

KW_REGISTER_SCREEN("FeedbackConversationScreen", "feedback through the feedback service (no screen opens it)",
                   [](platform::ScreenStage &stage) {
                       // The registered stage pushes this screen over a plain `BaseScreen`.
                       stage.push(new FeedbackConversationScreen, {new shell::BaseScreen});
                   })

}  // namespace mine
