#pragma once

// The phone's window: a 375 × 667 top-level widget that holds the root screen, full-screen
// presented screens and the overlays (popups, alerts, HUDs) laid over everything.
//
//   platform::Window window;                       // first window made is the key window
//   window.setRootViewController(tabs);            // owns it; the old root is deleted
//   window.makeKeyAndVisible();                    // shows it; the root appears
//   window.addOverlay(popup);                      // full-window, above the screens
//   platform::Window::keyWindow()->endEditing(true);
//
// Overlays follow the window's size. The window never blocks: nothing here runs exec().

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // The window that receives HUDs and popups shown "on the key window".
    static Window *keyWindow();
    void makeKey();
    void makeKeyAndVisible();

    void setRootViewController(ViewController *root);
    ViewController *rootViewController() const { return m_root; }
    // The screen shown in front: the top of the presented chain, else the root.
    ViewController *frontViewController() const;

    // Lays `overlay` over the whole window, above screens and earlier overlays.
    void addOverlay(QWidget *overlay);
    QList<QWidget *> overlays() const;

    // Takes the keyboard focus away (forced: no field can refuse).
    void endEditing(bool force = true);

    // What the window shows now, as a picture (for blurred backdrops and screenshots).
    QImage snapshot();

    // Used by ViewController::presentViewController / dismissViewController.
    void presentFullScreen(ViewController *controller, bool animated,
                           std::function<void()> completion);
    void dismissFullScreen(ViewController *controller, bool animated,
                           std::function<void()> completion);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    ViewController *frontBelow(ViewController *controller) const;

    QPointer<ViewController> m_root;
    QList<QPointer<ViewController>> m_presented;
    QList<QPointer<QWidget>> m_overlays;
};

// Sets the application font: Noto Sans with its CJK face, so Chinese text renders the same on
// every machine (fonts-noto-cjk).
void installAppFont();

}  // namespace platform
