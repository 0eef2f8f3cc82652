#pragma once

#include "foundation/ui/PopupBox.h"

class QPushButton;

namespace foundation::ui {
class PlaceholderTextEdit;
}

namespace orders {

// The card in which the teacher says why a first visit failed: a text view, a submit button and
// a cancel button. Its creator puts it on a dimmed layer, sets the placeholder and the submit
// title, and wires both buttons. A touch on the card outside the text ends the typing.
class VisitFailurePopup : public foundation::ui::PopupBox
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 260;

    explicit VisitFailurePopup(QWidget *parent = nullptr);

    foundation::ui::PlaceholderTextEdit *complianTextView() const { return m_complianTextView; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QPushButton *cancleButton() const { return m_cancleButton; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    foundation::ui::PlaceholderTextEdit *m_complianTextView = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QPushButton *m_cancleButton = nullptr;
};

}  // namespace orders
