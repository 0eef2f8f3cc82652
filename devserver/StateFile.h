#pragma once

// The stand-in's state kept in a file, so that a stand-in started again picks up where the last
// one stopped: the sessions, the teachers, their orders, cards, wallets and passwords (all the
// shared state of the handler groups) and what the messaging relay keeps for accounts. The run
// script's stand-in keeps one; tests start from the demo data instead.
//
// The file is JSON in which every value says its type ({"s": text}, {"l": "64-bit integer"},
// {"jsonObject": …}, {"bytes": Base64}, …), so that each handler finds again exactly what it
// stored. It is replaced whole (written beside, then renamed over): a stop in the middle of a
// write leaves the previous file as it was.

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

namespace devserver {

class DevServer;

// The server's state and the relay's kept messages as the file holds them.
QByteArray stateSnapshot(DevServer &server);
// Puts a snapshot back over what the server holds (keys the snapshot lacks stay as they are)
// and lets the relay know every teacher's messaging account again. False, with the reason, when
// the bytes are no snapshot; nothing is changed then.
bool restoreSnapshot(DevServer &server, const QByteArray &bytes, QString *error = nullptr);

class StateFile final : public QObject
{
public:
    StateFile(DevServer &server, const QString &path, QObject *parent = nullptr);

    // Reads the file into the server when there is one (true when there is none, too).
    bool load(QString *error = nullptr);
    // Writes the state when it changed since the file was last read or written. False when the
    // file cannot be written (the reason goes to the stand-in's log).
    bool save();
    // Saves every `intervalMs` from now on, on the calling thread.
    void keepSaving(int intervalMs);

private:
    DevServer &m_server;
    QString m_path;
    QByteArray m_written;
    QTimer *m_timer = nullptr;
};

}  // namespace devserver
