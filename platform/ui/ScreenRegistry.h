#pragma once

// The `screens` tool's registry: every screen and popup registers here so that anyone can
// render it to a PNG (`screens --list`, `screens NAME --out FILE.png`). To register one, put in
// the screen's .cpp (any subsystem library; the tool links every kw_* library whole-archive,
// so a registration in a static library is never dropped):
//     KW_REGISTER_SCREEN("SignInScreen", "sign-in screen, empty form",
//                        [](platform::ScreenStage &stage) { stage.push(new account::SignInScreen);
//                        })
// stage.push() goes through the same navigation stack as the running client (the current tab
// of a main screen), so a screen looks in the tool as it looks to a person.
// Variants take a dotted suffix ("BaseScreen.offline"); fixture data is set up inside.

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {

class NavigationController;
class Window;

// What a registration gets to put a screen on: a phone window.
class ScreenStage
{
public:
    // How the running client pushes a screen (the shell installs it): onto the stack of the tab
    // shown last of a main screen on `window`, the screens in order; false when one of them
    // could not be pushed.
    using LivePush =
        std::function<bool(Window *window, const QList<ViewController *> &screens)>;
    static void setLivePush(LivePush push);

    explicit ScreenStage(Window *window);

    Window *window() const { return m_window; }
    // A navigation stack of its own, made on first use and set as the window's root: for
    // screens that live outside the main screen's tabs.
    NavigationController *navigation();
    // Pushes `below` (in order) and then `screen`, without animation, the way the running
    // client pushes a screen: on the main screen's current tab, with its bars as they are
    // there. Without the shell, onto navigation().
    void push(ViewController *screen, const QList<ViewController *> &below = {});
    // The screen most recently pushed, so that one entry can build on another's screen.
    ViewController *lastPushed() const { return m_lastPushed; }
    // Makes `screen` the window's root as it is (tab controllers, screens without a bar).
    void setRoot(ViewController *screen);
    // Runs the event loop for `ms` so that replies, timers, layouts and deferred deletions
    // settle.
    void settle(int ms);

private:
    Window *m_window;
    NavigationController *m_navigation = nullptr;
    QPointer<ViewController> m_lastPushed;
};

struct ScreenEntry {
    QString name;
    QString summary;
    std::function<void(ScreenStage &)> open;
};

class ScreenRegistry final
{
public:
    static ScreenRegistry &shared();
    bool add(ScreenEntry entry);  // false (and ignored) when the name is taken
    QList<ScreenEntry> entries() const;  // sorted by name
    const ScreenEntry *find(const QString &name) const;

private:
    QList<ScreenEntry> m_entries;
};

}  // namespace platform

#define KW_SCREEN_CONCAT2(a, b) a##b
#define KW_SCREEN_CONCAT(a, b) KW_SCREEN_CONCAT2(a, b)
#define KW_REGISTER_SCREEN(NAME, SUMMARY, ...)                                                 \
    namespace {                                                                                \
    [[maybe_unused]] const bool KW_SCREEN_CONCAT(kwScreenRegistered_, __COUNTER__) =           \
        ::platform::ScreenRegistry::shared().add({QStringLiteral(NAME),                        \
                                                  QStringLiteral(SUMMARY), __VA_ARGS__});      \
    }
