#pragma once

// Small pieces the registration, binding and phone screens share: the platform alerts they
// show for refused input, the loading overlay they lay over the window while a request runs,
// and the SMS-code countdown.

#include <QObject>
#include <QString>

namespace account {

class RepeatingTimer;

namespace parts {

// A platform alert without title: the message and the single button "确定".
void alertMessage(const QString &message);
// A platform alert whose title is the message, without body text, and "确定".
void alertTitle(const QString &title);
// The loading overlay over the key window, up or down.
void setWindowLoading(bool shown);

}  // namespace parts

// Seconds counted down on the UI clock: start(60) reports 60 at once, then 59, … one second
// apart, and 0 a second after 1, where it stops by itself. A test drives it with the manual UI
// clock.
class Countdown final : public QObject
{
    Q_OBJECT
public:
    explicit Countdown(QObject *parent = nullptr);

    void start(int seconds);
    void stop();
    bool isRunning() const;
    int remaining() const { return m_remaining; }

signals:
    void ticked(int remaining);

private:
    void tick();

    RepeatingTimer *m_timer;
    int m_remaining = 0;
};

}  // namespace account
