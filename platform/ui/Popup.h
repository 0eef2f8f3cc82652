#pragma once

// Full-screen popups laid over the window; nothing here blocks or runs exec().
//
//   // A popup view of one's own: a dimmed layer with a white box in the middle.
//   auto *pop = new platform::PopupView;            // subclasses fill pop->box()
//   pop->showOn();                                  // on the key window (or showOn(view))
//   pop->slideOut();                                // box slides away, the view deletes itself
//   pop->removeFromSuperview();                     // or the caller removes it at once
//
//   // Any widget or screen as a popup, optionally over a blurred snapshot of the window:
//   platform::PopupPresenter::present(screen, true, /*blurred=*/true);
//   platform::PopupPresenter::dismiss(screen, true);
//
// A screen shown this way gets its appearance calls; the screens under it stay as they are.

#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

namespace platform {

class Window;

class PopupView : public QWidget
{
    Q_OBJECT
public:
    explicit PopupView(QWidget *parent = nullptr);

    // The white box in the middle; subclasses lay their content into it.
    QFrame *box() const { return m_box; }
    void setBoxWidth(int width);
    int boxWidth() const { return m_boxWidth; }
    void setDimColor(const QColor &color);
    // Where the box sits: centred (alerts) or at the bottom edge (sheets).
    void setBoxAtBottom(bool bottom);

    // Lays the popup over `host` (nullptr: the key window) and fades it in.
    void showOn(QWidget *host = nullptr, bool animated = true);
    // Slides the box out, then removes and deletes the popup, then runs `done`.
    void slideOut(std::function<void()> done = {});
    // Removes and deletes the popup at once.
    void removeFromSuperview();
    bool isShowing() const { return m_showing; }

signals:
    void removed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void placeBox();

private:
    QFrame *m_box;
    QColor m_dim;
    int m_boxWidth = 270;
    bool m_bottom = false;
    bool m_showing = false;
    bool m_leaving = false;
};

class PopupPresenter final
{
public:
    // Lays `content` over the whole window (nullptr: the key window). `blurred` puts a blurred
    // snapshot of what the window showed behind it. A ViewController gets its appearance calls.
    static QWidget *present(QWidget *content, bool animated = true, bool blurred = false,
                            Window *window = nullptr);
    // Takes the popup away and deletes it (with `content`).
    static void dismiss(QWidget *content, bool animated = true, std::function<void()> done = {});
    // The popup layer that holds `content`, if it is presented.
    static QWidget *layerFor(QWidget *content);
    // A blurred copy of a picture (radius in pixels), used for the backdrop.
    static QImage blurred(const QImage &image, int radius = 12);
};

}  // namespace platform
