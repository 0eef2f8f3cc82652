#pragma once

// The journal beside a state file: lines appended one by one, each written before the append
// returns (so that a process killed the next moment loses none) and made durable by commit().
// The current file is "<state>.journal"; a compaction moves it aside as "<state>.journal.<k>"
// and starts a new one, and once the state file holding all of them is written, removes what
// was moved aside. Not locked: the relay appends and commits under its own lock, and the state
// file moves the current file aside under the same lock.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace devserver {

class StateFileJournal final
{
public:
    explicit StateFileJournal(const QString &statePath);
    ~StateFileJournal();
    StateFileJournal(const StateFileJournal &) = delete;
    StateFileJournal &operator=(const StateFileJournal &) = delete;

    // Every line of the journal files, the oldest first; a last line cut short by a stop in
    // the middle of its write is left out.
    QList<QByteArray> lines() const;
    // Opens the current file for appending (created when missing).
    bool open(QString *error = nullptr);
    // False when the line could not be written whole: then nothing of it is in the file (a
    // line written again later follows the last whole one).
    bool append(const QByteArray &line);
    bool commit();
    // Bytes in the current file (read from any thread).
    qint64 size() const { return m_size.load(); }
    // Moves the current file aside and opens a new one. False when it could not be moved
    // aside (the current file then goes on taking lines) or no file is open after it.
    bool rotate();
    // Removes the files moved aside.
    void removeMovedAside();
    // Closes the current file and removes every file of the journal.
    void removeAll();

private:
    QStringList movedAside() const;
    void close();

    QString m_path;
    int m_fd = -1;
    bool m_pieceLeft = false;  // a piece of a line the file could not be cut back from
    std::atomic<qint64> m_size = 0;
};

// Makes the folder's entries (a file created, renamed or removed) durable.
bool syncFolderOf(const QString &path);

}  // namespace devserver
