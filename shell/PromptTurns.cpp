#include "shell/PromptTurns.h"

#include "platform/core/SharedState.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace shell {

namespace {
const bool g_promptTurnsResetRegistered = platform::sharedState::registerReset(
    platform::sharedState::Layer::Shell, [] { PromptTurns::shared().reset(); });
}

PromptTurns &PromptTurns::shared()
{
    static PromptTurns turns;
    return turns;
}

void PromptTurns::hold(QWidget *prompt)
{
    if (!prompt || m_holding.contains(prompt))
        return;
    m_holding.append(prompt);
    prompt->installEventFilter(this);
    connect(prompt, &QObject::destroyed, this, [this, prompt] { release(prompt); });
}

void PromptTurns::letGo(QWidget *prompt) { release(prompt); }

bool PromptTurns::isFree() const
{
    for (const QPointer<QWidget> &p : m_holding)
        if (p)
            return false;
    return true;
}

void PromptTurns::whenFree(QObject *context, const QString &kind, std::function<void()> show)
{
    if (!show || isWaiting(kind))
        return;
    // Prompts whose asker has gone wait for nothing and hold up no one.
    m_waiting.removeIf([](const Waiting &w) { return !w.context; });
    if (isFree() && m_waiting.isEmpty()) {
        show();
        return;
    }
    m_waiting.append({context, kind, std::move(show)});
}

bool PromptTurns::isWaiting(const QString &kind) const
{
    for (const Waiting &w : m_waiting)
        if (w.context && w.kind == kind)
            return true;
    return false;
}

void PromptTurns::cancel(QObject *context)
{
    m_waiting.removeIf([context](const Waiting &w) { return !w.context || w.context == context; });
}

void PromptTurns::reset()
{
    for (const QPointer<QWidget> &p : std::as_const(m_holding))
        if (p)
            p->removeEventFilter(this);
    m_holding.clear();
    m_waiting.clear();
}

bool PromptTurns::eventFilter(QObject *watched, QEvent *event)
{
    // Hidden for good, not only with the window it lies on.
    if (event->type() == QEvent::Hide) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isHidden()) {
            widget->removeEventFilter(this);
            release(watched);
        }
    }
    return QObject::eventFilter(watched, event);
}

void PromptTurns::release(QObject *prompt)
{
    const qsizetype before = m_holding.size();
    // Compared by address only: a prompt being destroyed is no widget any more.
    m_holding.removeIf([prompt](const QPointer<QWidget> &p) {
        return !p || static_cast<QObject *>(p.data()) == prompt;
    });
    if (m_holding.size() == before || !isFree() || m_nextQueued)
        return;
    // Not from inside the hide or the destruction of the prompt that just went.
    m_nextQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_nextQueued = false;
        next();
        if (isFree())
            emit freed();
    });
}

void PromptTurns::next()
{
    // Each prompt that shows holds the window in turn; one that decides not to show lets the
    // next one come.
    while (isFree() && !m_waiting.isEmpty()) {
        const Waiting waiting = m_waiting.takeFirst();
        if (waiting.context)
            waiting.show();
    }
}

}  // namespace shell
