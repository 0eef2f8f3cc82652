#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <functional>

namespace kwtest {

// Spins the event loop until `done` holds or `timeoutMs` passes; returns whether it held.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Spins the event loop for `ms` milliseconds.
void spin(int ms);

// The temporary root (KW_HOME) that this test process runs under.
QString testRoot();

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

}  // namespace kwtest
