#pragma once

// A screen: a QWidget with the phone's life cycle, shown by a NavigationController, a
// TabBarController or a Window (as its root, presented full-screen, or as a popup).
//
//   class MyScreen : public platform::ViewController {
//       Q_OBJECT
//   protected:
//       void viewDidLoad() override {           // once, before the first appearance
//           ViewController::viewDidLoad();
//           navigationItem()->setTitle("标题");
//           navigationItem()->setRightBarItem(new QPushButton("保存"));
//       }
//       void viewWillAppear(bool animated) override { ViewController::viewWillAppear(animated); }
//   };
//   nav->pushViewController(new MyScreen, true);   // the stack owns it; pop deletes it
//
// Appearance calls come in the platform's order: viewWillAppear → viewDidAppear and
// viewWillDisappear → viewDidDisappear, never twice in a row for the same screen.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class NavigationController;
class TabBarController;
class Window;

// Title and bar items that a screen shows in its navigation bar. The item owns the widgets it
// is given; the bar shows them while the screen is on top.
class NavigationItem final : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    QWidget *leftBarItem() const { return m_left; }
    void setLeftBarItem(QWidget *item);  // replaces the bar's own back button
    QWidget *rightBarItem() const { return m_right; }
    void setRightBarItem(QWidget *item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    void replace(QPointer<QWidget> &slot, QWidget *item);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    bool m_hidesBackButton = false;
};

class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // Runs viewDidLoad once. Containers call it before a screen first shows.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    NavigationItem *navigationItem() const { return m_navigationItem; }
    QString title() const { return m_navigationItem->title(); }
    // Sets the navigation item's title (the platform's title property); screens override it.
    virtual void setTitle(const QString &title);

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    // The containers this screen sits in (nullptr when none).
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    ViewController *parentViewController() const;
    Window *window() const;

    // The bar's back button asks the top screen first; answer false to keep it on the stack.
    virtual bool navigationShouldPopOnBackButton() { return true; }

    // Name under which the analytics page timing records this screen: its class name.
    virtual QString pageName() const;

    // Full-screen presentation on the window, sliding up; the screens below disappear.
    void presentViewController(ViewController *controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this one presented, or this one when it was presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    AppearState appearState() const { return m_state; }
    bool isVisibleOnScreen() const { return m_state == AppearState::Appeared; }

    // Driven by containers: begin(true/false) calls viewWill(Dis)Appear, end() the matching
    // viewDid(Dis)Appear. Repeated calls in the same direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

signals:
    // After viewDidAppear: the screen stands in place (a slide that brought it in has ended).
    void appeared();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    // Child screens that appear and disappear with this one (containers override).
    virtual QList<ViewController *> appearanceChildren() const { return {}; }

    void showEvent(QShowEvent *event) override;

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;

    NavigationItem *m_navigationItem;
    bool m_loaded = false;
    bool m_hidesBottomBar = false;
    bool m_animated = false;
    AppearState m_state = AppearState::Disappeared;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
};

}  // namespace platform
