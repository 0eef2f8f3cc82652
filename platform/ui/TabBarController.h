#pragma once

// Screens side by side behind a bottom bar of tabs.
//
//   auto *tabs = new platform::TabBarController;
//   tabs->setViewControllers({messagesNav, coursesNav, meNav});   // owns them
//   tabs->setTabItem(0, "消息", Images::named("tab_msg"), Images::named("tab_msg_sel"));
//   tabs->setSelectedIndex(1);                 // the old tab disappears, the new one appears
//   tabs->setTabBarHidden(true);               // a custom bar of its own may replace it
//
// A navigation controller in a tab whose pushed screen asks hidesBottomBarWhenPushed hides the
// bar while that screen is on its stack. Subclasses react to taps in didSelectIndex().
//
// A tab may be given as nullptr: its screen is made by makeViewController() when the tab is
// first selected, as the phone loads a screen's view when it first shows (the first tab given
// is the one selected).

#include "platform/ui/ViewController.h"

#include <QIcon>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace platform {

class TabBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 49;
    explicit TabBar(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const;
    void setItem(int index, const QString &title, const QIcon &icon, const QIcon &selectedIcon);
    void setBadge(int index, const QString &badge);  // empty: none
    QString badge(int index) const;
    void setCurrentIndex(int index);
    QToolButton *button(int index) const;

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item {
        QToolButton *button;
        QIcon icon;
        QIcon selectedIcon;
        QString badge;
    };
    QHBoxLayout *m_layout;
    QList<Item> m_items;
    int m_current = -1;
};

class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &controllers);
    QList<ViewController *> viewControllers() const;  // those made so far
    ViewController *viewControllerAt(int index) const;  // nullptr when not made yet
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setTabItem(int index, const QString &title, const QIcon &icon = {},
                    const QIcon &selectedIcon = {});

    TabBar *tabBar() const { return m_bar; }
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const { return m_barHidden; }
    // A custom bar of `points` standing where the hidden bar was: the selected screen ends above
    // it, as above the bar itself, unless that screen hides the bottom bar. 0: none.
    void setCustomBarHeight(int points);

signals:
    void selectedIndexChanged(int index);

protected:
    // A tap on a tab; the default selects it.
    virtual void didSelectIndex(int index) { setSelectedIndex(index); }
    // The screen of a tab given as nullptr, on its first selection; nullptr keeps the tab
    // unselectable.
    virtual ViewController *makeViewController(int index)
    {
        Q_UNUSED(index);
        return nullptr;
    }
    QList<ViewController *> appearanceChildren() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void adopt(ViewController *vc);
    void relayout();
    bool barShown() const;
    bool bottomBarWanted() const;

    TabBar *m_bar;
    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
    bool m_barHidden = false;
    int m_customBarHeight = 0;
};

}  // namespace platform
