#pragma once

// The floor of the message benchmarks: the newest page of one conversation read by a single
// prepared SQLite statement on the message store's table, every column of every row read, with
// nothing of the client around it.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace benchsupport {

class BareNewestPage
{
public:
    explicit BareNewestPage(const QString &storeFile)
    {
        sqlite3_open_v2(QFile::encodeName(storeFile).constData(), &m_db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_prepare_v2(
            m_db,
            "SELECT msg_id, chatter, conv_type, sender, receiver, group_sender, ts, is_read, "
            "is_acked, delivery, encrypted, bodies, ext, wire_id FROM messages "
            "WHERE chatter=? AND conv_type=? AND ts<? ORDER BY ts DESC, seq DESC LIMIT ?",
            -1, &m_statement, nullptr);
    }
    ~BareNewestPage()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    BareNewestPage(const BareNewestPage &) = delete;
    BareNewestPage &operator=(const BareNewestPage &) = delete;

    // Reads the newest `limit` messages of the single chat with `chatter`; answers the rows read
    // and adds the bytes of their columns to `bytes`.
    int read(const QByteArray &chatter, int limit, size_t &bytes)
    {
        sqlite3_bind_text(m_statement, 1, chatter.constData(), int(chatter.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_statement, 2, 0);
        sqlite3_bind_int64(m_statement, 3, QDateTime::currentMSecsSinceEpoch() + 1);
        sqlite3_bind_int(m_statement, 4, limit);
        int rows = 0;
        while (sqlite3_step(m_statement) == SQLITE_ROW) {
            for (int c = 0; c < 14; ++c) {
                sqlite3_column_text(m_statement, c);
                bytes += size_t(sqlite3_column_bytes(m_statement, c));
            }
            ++rows;
        }
        sqlite3_reset(m_statement);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

}  // namespace benchsupport
