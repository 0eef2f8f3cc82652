#pragma once

#include "foundation/ui/BaseWidget.h"

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace shell {

// The prompt for a new version: "软件更新", the release notes (readable and scrollable, not
// editable) and "忽略此版本" / "去升级", or "去升级" alone when the upgrade is compulsory.
// The owner attaches its own actions to the buttons and removes the prompt itself; taps
// outside the box land on the dimming and change nothing.
class UpgradePopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    UpgradePopup(const QRect &frame, const QString &upGradeText, bool onlyOneButton,
                 QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancelButton; }  // none in the one-button form
    QPushButton *okBtn() const { return m_okBtn; }
    QWidget *underView() const { return m_underView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QTextEdit *textView() const { return m_textView; }
    float underViewHeight() const { return m_underViewHeight; }

    void removeFromSuperview();

private:
    QWidget *m_underView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QTextEdit *m_textView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okBtn = nullptr;
    float m_underViewHeight = 0;
};

}  // namespace shell
