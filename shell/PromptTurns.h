#pragma once

// Full-window prompts that would otherwise stand on the window together take turns: the
// full-screen banner, the queued order popups (the queue shows one only while the window is
// free), the recommendation prompt that follows a sign-in and the me tab's welcome prompt after
// a registration. A prompt on the window holds it until it is hidden or destroyed; a prompt asked
// for meanwhile comes once the window is free again, in the order asked, one at a time.
//
//   PromptTurns::shared().whenFree(this, "welcome", [this] {
//       PromptTurns::shared().hold(makePrompt());
//   });

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace shell {

class PromptTurns final : public QObject
{
    Q_OBJECT
public:
    static PromptTurns &shared();

    // `prompt` holds the window from now until it is hidden or destroyed, or let go.
    void hold(QWidget *prompt);
    // `prompt` is on its way out (a slide that takes a moment): the next one may come.
    void letGo(QWidget *prompt);
    bool isFree() const;
    // Runs `show` now when the window is free, else once it is. Nothing runs when `context` is
    // gone by then, and a prompt of a `kind` already waiting is not asked for twice.
    void whenFree(QObject *context, const QString &kind, std::function<void()> show);
    bool isWaiting(const QString &kind) const;
    // The prompts `context` asked for that have not come yet no longer come.
    void cancel(QObject *context);
    // Forgets every hold and every waiting prompt.
    void reset();

signals:
    // The window became free and no waiting prompt took it (on the turn after the last hold
    // went): a prompt kept elsewhere may come now.
    void freed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PromptTurns() = default;
    void release(QObject *prompt);
    void next();

    struct Waiting
    {
        QPointer<QObject> context;
        QString kind;
        std::function<void()> show;
    };
    QList<QPointer<QWidget>> m_holding;
    QList<Waiting> m_waiting;
    bool m_nextQueued = false;
};

}  // namespace shell
