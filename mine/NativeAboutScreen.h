#pragma once

// "关于我们" drawn natively: the logo, the client's name and version, a row that calls the
// customer-service hotline (after the phone asks) and a paragraph about the operator. No screen
// of the client opens it; the settings screen shows the HTML page instead.

#include "shell/BaseScreen.h"

class QPushButton;
class QTextEdit;

namespace mine {

class NativeAboutScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("AboutViewController"); }

    explicit NativeAboutScreen(QWidget *parent = nullptr);

    // The hotline (setting "service/hotline").
    static QString hotline();
    QPushButton *hotlineButton() const { return m_hotline; }
    QTextEdit *paragraph() const { return m_paragraph; }
    void buttonAction();

protected:
    void viewDidLoad() override;

private:
    QPushButton *m_hotline = nullptr;
    QTextEdit *m_paragraph = nullptr;
};

}  // namespace mine
