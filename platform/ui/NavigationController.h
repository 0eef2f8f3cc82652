#pragma once

// A stack of screens under a navigation bar, as on the phone.
//
//   auto *nav = new platform::NavigationController(new HomeScreen);
//   nav->pushViewController(new DetailScreen, true);   // the stack owns the screen
//   nav->popViewController(true);                        // the popped screen is deleted
//   nav->popToRootViewController(false);
//   nav->setViewControllers({a, b}, false);              // screens left out are deleted
//   nav->setNavigationBarHidden(true);
//
// Push B over A: B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear, (slide 0.3 s),
// A.viewDidDisappear, B.viewDidAppear. Pop runs the mirror order. A transition asked for while
// another runs first finishes the running one.

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QVariantAnimation>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace platform {

// The bar on top of a navigation stack: 20 points of status strip and 44 of bar, a title (or a
// title view) in the middle, the left item (or a back button) and the right item.
class NavigationBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStatusHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeight = kStatusHeight + kBarHeight;

    // The look every new bar starts with (the shared appearance of all bars).
    struct Appearance {
        QColor background = QColor(QStringLiteral("#50c291"));
        QPixmap backgroundImage;  // drawn stretched over the bar when set
        // A picture by name, drawn stretched over every bar that has no background of its
        // own, those made before it was named too; decoded when a bar is first drawn.
        QString backgroundImageName;
        QColor titleColor = Qt::white;
        int titlePointSize = 17;
    };
    static Appearance &appearance();

    explicit NavigationBar(QWidget *parent = nullptr);

    void setBackgroundColor(const QColor &color);
    void setBackgroundImage(const QPixmap &image);
    void setTitleColor(const QColor &color);

    // What the bar shows now.
    QString titleText() const;
    QAbstractButton *backButton() const;
    QWidget *leftItem() const { return m_left; }
    QWidget *rightItem() const { return m_right; }
    QWidget *titleView() const { return m_titleView; }

    void showItem(NavigationItem *item, ViewController *owner, bool canGoBack);

signals:
    void backClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void releaseWidget(QPointer<QWidget> &slot);
    void relayout();

    Appearance m_look;
    bool m_ownBackground = false;  // a colour or picture set on this bar itself
    QLabel *m_title;
    QToolButton *m_back;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_titleView;
    QPointer<NavigationItem> m_item;
    QPointer<ViewController> m_owner;
    QMetaObject::Connection m_itemConnection;
};

class NavigationController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 300;

    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Does nothing when only the root is left. Popped screens are deleted later.
    void popViewController(bool animated);
    void popToRootViewController(bool animated);
    void popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    ViewController *rootViewController() const;
    int count() const { return int(viewControllers().size()); }

    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // True when a screen on the stack above the root asks to hide the bottom (tab) bar.
    bool wantsBottomBarHidden() const;
    bool isInTransition() const { return m_animation != nullptr; }
    // Ends a running slide at once (tests, screenshots).
    void finishTransition();

    // The frame that screens get: under the bar, or the whole area when the bar is hidden.
    QRect contentRect() const;

signals:
    // A new top is about to show (the stack already holds it), before any slide.
    void willShowViewController(platform::ViewController *controller);
    void didShowViewController(platform::ViewController *controller);
    void bottomBarHiddenChanged(bool hidden);

protected:
    QList<ViewController *> appearanceChildren() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves from the current stack to `next`, sliding as a push (forward) or a pop.
    void transition(QList<ViewController *> next, bool animated, bool forward);
    void updateBar();
    void backButtonClicked();

    NavigationBar *m_bar;
    QWidget *m_content;
    QList<QPointer<ViewController>> m_stack;
    bool m_barHidden = false;
    bool m_destroying = false;
    bool m_bottomHidden = false;
    QPointer<QVariantAnimation> m_animation;
};

}  // namespace platform
