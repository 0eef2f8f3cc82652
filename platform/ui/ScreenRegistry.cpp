/*
 * Keeps the `screens` tool's named entries and the stage they open on. ScreenStage pushes through
 * the shell's live-push hook when one is installed; otherwise it pushes onto a navigation stack it
 * makes and sets as the window's root on first use. setRoot and a live push both drop that stack,
 * so the next push without the hook makes a new one. settle pumps the event loop for a fixed time
 * so the result can be rendered. ScreenRegistry is one shared instance, filled by
 * KW_REGISTER_SCREEN while statics are initialised.
 */
#include "platform/ui/ScreenRegistry.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>

namespace platform {

namespace {
// A function-local static exists before its first use, so the shell can store the hook whatever
// order statics are initialised in.
ScreenStage::LivePush &livePush()
{
    static ScreenStage::LivePush push;
    return push;
}
}  // namespace

void ScreenStage::setLivePush(LivePush push) { livePush() = std::move(push); }

ScreenStage::ScreenStage(Window *window) : m_window(window) {}

NavigationController *ScreenStage::navigation()
{
    if (!m_navigation) {
        m_navigation = new NavigationController;
        m_window->setRootViewController(m_navigation);
    }
    return m_navigation;
}

void ScreenStage::push(ViewController *screen, const QList<ViewController *> &below)
{
    m_lastPushed = screen;
    if (livePush()) {
        // After a live push the own stack is no longer what the window shows, so it is forgotten
        // and a later navigation() makes and installs a fresh one.
        m_navigation = nullptr;
        QList<ViewController *> screens = below;
        screens.append(screen);
        livePush()(m_window, screens);
        return;
    }
    NavigationController *nav = navigation();
    for (ViewController *vc : below)
        nav->pushViewController(vc, false);
    nav->pushViewController(screen, false);
}

void ScreenStage::setRoot(ViewController *screen)
{
    // The new root replaces the own stack as well, so it is forgotten for the same reason.
    m_navigation = nullptr;
    m_window->setRootViewController(screen);
}

void ScreenStage::settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // processEvents returns after at most 10 ms, so the deadline is checked often and the wait
        // overshoots `ms` by little.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Widgets swapped out with deleteLater go now, as the running client's event loop
        // deletes them: processEvents alone keeps them until a loop that never comes, and a
        // render would show old rows and new rows together.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
}

ScreenRegistry &ScreenRegistry::shared()
{
    static ScreenRegistry registry;
    return registry;
}

bool ScreenRegistry::add(ScreenEntry entry)
{
    // An empty name is rejected, and so is one already taken: the first registration of a name
    // wins.
    if (entry.name.isEmpty() || find(entry.name))
        return false;
    m_entries.append(std::move(entry));
    return true;
}

QList<ScreenEntry> ScreenRegistry::entries() const
{
    QList<ScreenEntry> out = m_entries;
    // Only a copy is sorted, so m_entries keeps registration order.
    std::sort(out.begin(), out.end(),
              [](const ScreenEntry &a, const ScreenEntry &b) { return a.name < b.name; });
    return out;
}

const ScreenEntry *ScreenRegistry::find(const QString &name) const
{
    for (const ScreenEntry &e : m_entries) {
        // The pointer is into m_entries and holds only until the next add, which may reallocate
        // the list.
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

}  // namespace platform
