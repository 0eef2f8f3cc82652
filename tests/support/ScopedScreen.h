#pragma once

// A screen maker registered for one test. The registry lives as long as the process, and every
// suite also runs whole in one process: a stand-in left registered would answer the tests that
// come after it. Only a registration this guard made is taken back.
//
// A stand-in takes the place of a screen that a linked library registers (a suite that links the
// real one): the guard puts the library's maker back when it ends. AddOnly leaves a registered
// screen alone and the stand-in unregistered.
#include "shell/ScreenFactory.h"

#include <QString>
#include <utility>

namespace kwtest {

class ScopedScreen final
{
public:
    enum Mode { AddOnly, Replace };

    ScopedScreen(const QString &className, shell::ScreenFactory::Maker maker, Mode mode = Replace)
        : m_className(className)
    {
        if (mode == Replace) {
            m_previous = shell::ScreenFactory::maker(className);
            if (m_previous)
                shell::ScreenFactory::remove(className);
        }
        m_added = shell::ScreenFactory::add(className, std::move(maker));
    }
    ScopedScreen(ScopedScreen &&other) noexcept
        : m_className(std::move(other.m_className)), m_previous(std::exchange(other.m_previous, {})),
          m_added(std::exchange(other.m_added, false))
    {
    }
    ScopedScreen &operator=(ScopedScreen &&other) noexcept
    {
        if (this != &other) {
            release();
            m_className = std::move(other.m_className);
            m_previous = std::exchange(other.m_previous, {});
            m_added = std::exchange(other.m_added, false);
        }
        return *this;
    }
    ScopedScreen(const ScopedScreen &) = delete;
    ScopedScreen &operator=(const ScopedScreen &) = delete;
    ~ScopedScreen() { release(); }

private:
    void release()
    {
        if (std::exchange(m_added, false))
            shell::ScreenFactory::remove(m_className);
        if (m_previous)
            shell::ScreenFactory::add(m_className, std::exchange(m_previous, {}));
    }

    QString m_className;
    shell::ScreenFactory::Maker m_previous;
    bool m_added = false;
};

}  // namespace kwtest
