#pragma once

// A second "意见反馈" screen that sends the teacher's opinion with a contact number as a new
// message of the teacher's conversation with the operator, through the feedback service (not
// the marketplace). The opinion stays until a post has gone through; then the screen returns.
// No screen of the client opens it.

#include "mine/FeedbackMessage.h"
#include "shell/BaseScreen.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mine {

class FeedbackConversationScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("OpinionViewController"); }

    explicit FeedbackConversationScreen(QWidget *parent = nullptr);

    // "%@ 联系方式:%@" of the opinion and the contact.
    static QVariantMap message(const QString &opinion, const QString &contact);

    QPlainTextEdit *questionTextView() const { return m_question; }
    QLineEdit *contactField() const { return m_contact; }
    QPushButton *sendButton() const { return m_send; }
    QList<std::shared_ptr<FeedbackMessage>> conversation() const { return m_conversation; }

    void postButtonAction();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_question = nullptr;
    QLineEdit *m_contact = nullptr;
    QPushButton *m_send = nullptr;
    QList<std::shared_ptr<FeedbackMessage>> m_conversation;
};

}  // namespace mine
