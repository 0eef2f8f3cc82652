#pragma once

// A screen maker registered for one test. The registry lives as long as the process, and every
// suite also runs whole in one process: a stand-in left registered would answer the tests that
// come after it. Only a registration this guard made is taken back.
#include "shell/ScreenFactory.h"

#include <QString>
#include <utility>

namespace kwtest {

class ScopedScreen final
{
public:
    ScopedScreen(const QString &className, shell::ScreenFactory::Maker maker)
        : m_className(className), m_added(shell::ScreenFactory::add(className, std::move(maker)))
    {
    }
    ScopedScreen(ScopedScreen &&other) noexcept
        : m_className(std::move(other.m_className)), m_added(std::exchange(other.m_added, false))
    {
    }
    ScopedScreen &operator=(ScopedScreen &&other) noexcept
    {
        if (this != &other) {
            release();
            m_className = std::move(other.m_className);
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
    }

    QString m_className;
    bool m_added = false;
};

}  // namespace kwtest
