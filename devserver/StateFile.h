#pragma once

// The stand-in's state kept in a file, so that a stand-in started again picks up where the last
// one stopped: the sessions, the teachers, their orders, cards, wallets and passwords (all the
// shared state of the handler groups) and what the messaging relay keeps for accounts. The run
// script's stand-in keeps one; tests start from the demo data instead.
//
// The file is JSON in which every value says its type ({"s": text}, {"l": "64-bit integer"},
// {"jsonObject": …}, {"bytes": Base64}, …), so that each handler finds again exactly what it
// stored. It is replaced whole (written beside, made durable, then renamed over): a stop in the
// middle of a write, or a disk that refuses any of it (full), leaves the previous file as it
// was, and the write counts as failed. It is written only when something changed, so an idle
// stand-in stays idle.
//
// What the relay accepts is durable before anyone is told: from load() on, each change to what
// the relay keeps goes to a journal beside the file ("<file>.journal", StateFileJournal.h),
// which a start plays again over the file; the file takes in what the journal holds at each
// start, and when the journal has grown long.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTimer;

namespace devserver {

class DevServer;
class StateFileJournal;

// The server's state and the relay's kept messages as the file holds them.
QByteArray stateSnapshot(DevServer &server);
// Puts a snapshot back over what the server holds (keys the snapshot lacks stay as they are)
// and lets the relay know every teacher's messaging account again. False, with the reason, when
// the bytes are no snapshot; nothing is changed then.
bool restoreSnapshot(DevServer &server, const QByteArray &bytes, QString *error = nullptr);

class StateFile final : public QObject
{
public:
    // The journal is taken into the file once it holds so many bytes.
    static constexpr qint64 kJournalBytesToCompact = 16 * 1024 * 1024;

    StateFile(DevServer &server, const QString &path, QObject *parent = nullptr);
    ~StateFile() override;

    // Reads the file and its journal into the server when there is one (a journal without its
    // file belongs to a state that was removed, and goes), writes them as one file, and keeps
    // the relay's journal from now on. False, with the reason, when the file is unreadable;
    // nothing is changed then. A write the disk refuses here leaves the file and the journal
    // as they were read, and the next save() tries again.
    bool load(QString *error = nullptr);
    // Writes the state when it changed since the file was last read or written. False when the
    // file cannot be written (the reason goes to the stand-in's log).
    bool save();
    // Saves every `intervalMs` from now on, on the calling thread.
    void keepSaving(int intervalMs);

private:
    // The relay's part, as of now; the journal (when kept) starts afresh at the same moment.
    QByteArray relayPart();
    bool write(const QByteArray &state, const QByteArray &relay);

    DevServer &m_server;
    QPointer<DevServer> m_serverAlive;
    QString m_path;
    std::shared_ptr<StateFileJournal> m_journal;
    quint64 m_generation = 0;
    bool m_stateRead = false;
    QByteArray m_state;  // the parts last written
    QByteArray m_relay;  // empty: no file written holds what the journals moved aside hold
    QTimer *m_timer = nullptr;
};

}  // namespace devserver
