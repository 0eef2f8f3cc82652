#pragma once

// The me tab's prompt overlay: a dim layer over the whole window (tab bar and bars included)
// with a white dialog of one message and two buttons, the left one putting the step off, the
// right one taking it. Variant 1 offers the experience tutorial, 3 the sign-in after it, and
// any other value (2) the certification; the certification variant also highlights the me
// tab's certification row and points at it, when the tab rests at its top.
//
// The overlay only reports the taps: laterClicked(variant) and nowClicked(variant). The left
// button also removes it; the right one leaves that to the owner (whose screen goes away).

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class MePromptOverlay : public QWidget
{
    Q_OBJECT
public:
    // Lays the overlay (and its pointer strip) on `window`. `rowTop` is where the certification
    // row starts in the window; `tableAtTop` says whether the me tab rests at its top.
    MePromptOverlay(int variant, int rowTop, bool tableAtTop, QWidget *window);
    ~MePromptOverlay() override;

    int variant() const { return m_variant; }
    static QString message(int variant);
    static QString laterTitle(int variant);
    static QString nowTitle(int variant);

    QWidget *dialog() const { return m_dialog; }
    QWidget *strip() const { return m_strip; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *laterButton() const { return m_later; }
    QPushButton *nowButton() const { return m_now; }

    // Removes the overlay and its strip (deleted later).
    void remove();

signals:
    void laterClicked(int variant);
    void nowClicked(int variant);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_variant;
    QPointer<QWidget> m_strip;
    QWidget *m_dialog = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_later = nullptr;
    QPushButton *m_now = nullptr;
    QRect m_pointer;  // where the arrow under the highlighted row is painted; empty: none
    QPixmap m_pointerPicture;
};

}  // namespace mine
