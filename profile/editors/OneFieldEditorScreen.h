#pragma once

// The common form of the screens that edit one value of the profile: a white strip holding the
// field and a "确定" button under it. "确定" ends editing and checks the text; a refusal shows
// its message on the screen and keeps the text, an accepted text goes to the result callback
// and the screen pops. Back pops without calling it. The opener saves; these screens send
// nothing.

#include "shell/BaseScreen.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace profile {

class OneFieldEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const QString &text)>;

    explicit OneFieldEditorScreen(QWidget *parent = nullptr);

    // Called once with the accepted text, just before the screen pops.
    void setBlock(ResultCallback callback) { m_block = std::move(callback); }
    bool hasBlock() const { return bool(m_block); }

    QLineEdit *textField() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    struct Form
    {
        QString title;
        QString placeholder;
        bool placeholderAlways = false;  // else only when there is no starting text
        bool numberPad = false;
        bool focusWhenShown = false;
        QString buttonTitle = QStringLiteral("确定");
    };
    virtual Form form() const = 0;
    // The text to hand back, or nothing with `refusal` set to the message to show.
    virtual std::optional<QString> accept(const QString &text, QString *refusal) const = 0;

    void setOriginalText(const QString &text) { m_original = text; }
    QString originalText() const { return m_original; }
    // "确定": ends editing, checks, hands back and pops.
    virtual void confirm();
    void finish(const QString &result);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_original;
    ResultCallback m_block;
    QLineEdit *m_field = nullptr;
    QPushButton *m_confirm = nullptr;
    bool m_done = false;
};

// Length check of the form of address and the full name: 2 to 16 UTF-16 units of the text as
// typed (an emoji counts two).
std::optional<QString> acceptNameLength(const QString &text, QString *refusal);

}  // namespace profile
