#pragma once

// The agreement pages that ship with the client: the user terms ("服务条款") or the payment
// agreement ("支付协议"), shown as text: no scripts, no links followed, nothing loaded from
// outside the page itself.

#include "shell/BaseScreen.h"

class QTextBrowser;

namespace wallet {

class AgreementScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("PayContractsViewController"); }

    explicit AgreementScreen(QWidget *parent = nullptr);

    bool isUser() const { return m_isUser; }
    void setIsUser(bool user) { m_isUser = user; }
    QTextBrowser *textView() const { return m_text; }

protected:
    void viewDidLoad() override;

private:
    bool m_isUser = false;
    QTextBrowser *m_text = nullptr;
};

}  // namespace wallet
