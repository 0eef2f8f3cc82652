#pragma once

// A prompt asking the teacher to complete the profile: "稍后再说", "立即完善" and a "不再提示"
// box. It only sets up its look; no screen shows it.

#include "platform/ui/Popup.h"

class QPushButton;

namespace profile {

class CompleteProfilePopup : public platform::PopupView
{
    Q_OBJECT
public:
    explicit CompleteProfilePopup(QWidget *parent = nullptr);

    QPushButton *laterButton() const { return m_later; }
    QPushButton *justNowButton() const { return m_justNow; }
    QPushButton *selectButton() const { return m_select; }

private:
    QPushButton *m_later;
    QPushButton *m_justNow;
    QPushButton *m_select;
};

}  // namespace profile
