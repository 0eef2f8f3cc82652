#pragma once

// "发送到邮箱": the address a handout is mailed to. "发送" checks the address's form and opens
// the result screen, which sends the mail.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"

class QLineEdit;
class QPushButton;

namespace plans {

class HandoutEmailScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWSendEmailViewController"); }

    explicit HandoutEmailScreen(QWidget *parent = nullptr);

    void setCourseIdStr(const QString &id) { m_courseId = id; }
    void setCurrentUrl(const QString &url) { m_currentUrl = url; }
    QLineEdit *textField() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }

    void sendTapped();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_courseId;
    QString m_currentUrl;
    QLineEdit *m_field = nullptr;
    QPushButton *m_send = nullptr;
    bool m_pushed = false;
};

// "邮件发送": sends the handout mail once and tells how it went.
class HandoutEmailResultScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWSendResultViewController"); }

    explicit HandoutEmailResultScreen(QWidget *parent = nullptr);

    void setCourseIdStr(const QString &id) { m_courseId = id; }
    void setEmailNumber(const QString &address) { m_address = address; }
    void setCurrentUrl(const QString &url) { m_currentUrl = url; }
    // "success", "fail" or the word the server sent; empty while sending.
    QString isSuccess() const { return m_outcome; }
    QString resultText() const;
    QPushButton *button(const QString &title) const;

    void backToHandout();
    void changeEmail();

protected:
    void viewDidLoad() override;

private:
    void showOutcome(const QString &outcome);

    QString m_courseId;
    QString m_address;
    QString m_currentUrl;
    QString m_outcome;
    QWidget *m_result = nullptr;
    foundation::net::ApiCall m_call;
};

}  // namespace plans
