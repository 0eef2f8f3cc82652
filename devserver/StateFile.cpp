/*
 * Saves the dev server's state and its messaging relay's kept data to one JSON file, and restores
 * them. Each QVariant in the state map is encoded as a one-key object whose key names the type,
 * and decoded back by the same tags; keys under "hostile/" are skipped. StateFile::load restores
 * the file, replays the relay's journal lines on top, then opens the journal and wires it into the
 * relay. save rewrites the whole file only when the state or the relay part changed, or the relay
 * part is due. keepSaving calls save on a timer.
 */
#include "devserver/StateFile.h"

#include "devserver/DevServer.h"
#include "devserver/StateFileJournal.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Password.h"
#include "devserver/im/ImRelay.h"
#include "platform/core/WholeFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <optional>

namespace devserver {

namespace {

// restoreSnapshot rejects any file whose "format" is not this value.
constexpr int kFormat = 1;

// The hostile mode's counters belong to one run.
bool isKeptKey(const QString &key) { return !key.startsWith(QLatin1String("hostile/")); }

// Returns nullopt for a type with no tag, and a map or list fails as a whole if any member does.
// Unsigned and 64-bit numbers are written as decimal strings so JSON doubles cannot round them:
// 9223372036854775807 survives exactly.
std::optional<QJsonValue> encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QJsonObject{{"null", true}};
    case QMetaType::QString:
        return QJsonObject{{"s", value.toString()}};
    case QMetaType::Bool:
        return QJsonObject{{"b", value.toBool()}};
    // Short and Char come back as Int, Long as LongLong, ULong as ULongLong and Float as Double.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
        return QJsonObject{{"i", value.toInt()}};
    case QMetaType::UInt:
        return QJsonObject{{"u", QString::number(value.toUInt())}};
    case QMetaType::LongLong:
    case QMetaType::Long:
        return QJsonObject{{"l", QString::number(value.toLongLong())}};
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QJsonObject{{"ul", QString::number(value.toULongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonObject{{"d", value.toDouble()}};
    case QMetaType::QByteArray:
        return QJsonObject{{"bytes", QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
        return QJsonObject{{"strings", QJsonArray::fromStringList(value.toStringList())}};
    case QMetaType::QDate:
        return QJsonObject{{"date", value.toDate().toString(Qt::ISODate)}};
    case QMetaType::QDateTime:
        return QJsonObject{{"dateTime", value.toDateTime().toString(Qt::ISODateWithMs)}};
    case QMetaType::QJsonObject:
        return QJsonObject{{"jsonObject", value.toJsonObject()}};
    case QMetaType::QJsonArray:
        return QJsonObject{{"jsonArray", value.toJsonArray()}};
    case QMetaType::QJsonValue:
        // The value is held in a one-element array, and decode requires exactly that one element.
        return QJsonObject{{"jsonValue", QJsonArray{value.toJsonValue()}}};
    case QMetaType::QVariantMap: {
        QJsonObject map;
        const QVariantMap m = value.toMap();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
            const std::optional<QJsonValue> v = encode(it.value());
            if (!v)
                return std::nullopt;
            map.insert(it.key(), *v);
        }
        return QJsonObject{{"map", map}};
    }
    case QMetaType::QVariantList: {
        QJsonArray list;
        for (const QVariant &item : value.toList()) {
            const std::optional<QJsonValue> v = encode(item);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        return QJsonObject{{"list", list}};
    }
    default:
        return std::nullopt;
    }
}

// Every encoded value must be an object with exactly one key. An unknown tag or a payload of the
// wrong JSON type gives nullopt, which makes restoreSnapshot reject the whole file.
std::optional<QVariant> decode(const QJsonValue &encoded)
{
    const QJsonObject o = encoded.toObject();
    if (o.size() != 1)
        return std::nullopt;
    const QString type = o.constBegin().key();
    const QJsonValue v = o.constBegin().value();
    // The null tag accepts any payload and yields an invalid QVariant.
    if (type == QLatin1String("null"))
        return QVariant();
    if (type == QLatin1String("s") && v.isString())
        return QVariant(v.toString());
    if (type == QLatin1String("b") && v.isBool())
        return QVariant(v.toBool());
    if (type == QLatin1String("i") && v.isDouble())
        return QVariant(v.toInt());
    if (type == QLatin1String("d") && v.isDouble())
        return QVariant(v.toDouble());
    bool ok = false;
    if (type == QLatin1String("u")) {
        const uint n = v.toString().toUInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (type == QLatin1String("l")) {
        const qlonglong n = v.toString().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (type == QLatin1String("ul")) {
        const qulonglong n = v.toString().toULongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (type == QLatin1String("bytes") && v.isString())
        return QVariant(QByteArray::fromBase64(v.toString().toLatin1()));
    if (type == QLatin1String("strings") && v.isArray()) {
        QStringList list;
        for (const QJsonValue &s : v.toArray())
            list.append(s.toString());
        return QVariant(list);
    }
    // A date or date-time that does not parse becomes an invalid value rather than a failure.
    if (type == QLatin1String("date"))
        return QVariant(QDate::fromString(v.toString(), Qt::ISODate));
    if (type == QLatin1String("dateTime"))
        return QVariant(QDateTime::fromString(v.toString(), Qt::ISODateWithMs));
    if (type == QLatin1String("jsonObject") && v.isObject())
        return QVariant::fromValue(v.toObject());
    if (type == QLatin1String("jsonArray") && v.isArray())
        return QVariant::fromValue(v.toArray());
    if (type == QLatin1String("jsonValue") && v.isArray() && v.toArray().size() == 1)
        return QVariant::fromValue(v.toArray().first());
    if (type == QLatin1String("map") && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
            const std::optional<QVariant> item = decode(it.value());
            if (!item)
                return std::nullopt;
            map.insert(it.key(), *item);
        }
        return QVariant(map);
    }
    if (type == QLatin1String("list") && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &e : v.toArray()) {
            const std::optional<QVariant> item = decode(e);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The server's state, encoded, and its generation as of that moment.
QByteArray statePart(DevServer &server, quint64 *generation = nullptr)
{
    QJsonObject state;
    // The generation and the copied map are read in the same withState call, so they describe the
    // same moment. A value that cannot be encoded is logged and left out rather than failing the
    // save.
    server.withState([&](QVariantMap &all) {
        if (generation)
            *generation = server.stateGeneration();
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            if (!isKeptKey(it.key()))
                continue;
            if (const std::optional<QJsonValue> v = encode(it.value()))
                state.insert(it.key(), *v);
            else
                qCWarning(lcStandIn).noquote()
                    << "state file: left out" << it.key() << "(a value of type"
                    << it.value().typeName() << ")";
        }
    });
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

QByteArray fileOf(const QByteArray &state, const QByteArray &relay)
{
    // Assembled by concatenation, so the already compact state and relay parts are spliced in
    // unchanged, in the order format, relay, state.
    return "{\"format\":" + QByteArray::number(kFormat) + ",\"relay\":" + relay +
           ",\"state\":" + state + "}\n";
}

}  // namespace

QByteArray stateSnapshot(DevServer &server)
{
    // Takes the relay part without rotating any journal, unlike StateFile::relayPart.
    return fileOf(statePart(server),
                  QJsonDocument(imRelay(server).kept()).toJson(QJsonDocument::Compact));
}

bool restoreSnapshot(DevServer &server, const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("not JSON: %1").arg(pe.errorString()));
    const QJsonObject file = doc.object();
    // A missing or non-numeric format reads as 0 and fails too.
    if (file.value("format").toInt() != kFormat)
        return fail(QStringLiteral("format %1 is not %2")
                        .arg(file.value("format").toInt())
                        .arg(kFormat));
    // Every value is decoded before the server's state is touched, so an unreadable value leaves
    // the state unchanged.
    QVariantMap restored;
    const QJsonObject state = file.value("state").toObject();
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        const std::optional<QVariant> v = decode(it.value());
        if (!v)
            return fail(QStringLiteral("the value of \"%1\" is unreadable").arg(it.key()));
        restored.insert(it.key(), *v);
    }
    server.withState([&](QVariantMap &all) {
        // Restored keys overwrite keys of the same name, while keys absent from the file stay.
        for (auto it = restored.constBegin(); it != restored.constEnd(); ++it)
            all.insert(it.key(), it.value());
        hashPasswordsKeptInTheClear(all);
        hashSessionsKeptInTheClear(all);
    });
    // The relay is restored after the state, and teachers are registered with it last.
    imRelay(server).restoreKept(file.value("relay").toObject());
    registerTeachersWithRelay(server);
    return true;
}

StateFile::StateFile(DevServer &server, const QString &path, QObject *parent)
    : QObject(parent), m_server(server), m_serverAlive(&server), m_path(path)
{}

StateFile::~StateFile()
{
    // Detaches the journal callbacks only when load installed them and the server is still alive.
    if (m_journal && m_serverAlive)
        imRelay(m_server).setJournal({});
}

bool StateFile::load(QString *error)
{
    // The journal is created before the file is read, so its lines can be replayed after the
    // snapshot.
    auto journal = std::make_shared<StateFileJournal>(m_path);
    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(m_path, file.errorString());
            return false;
        }
        QString why;
        if (!restoreSnapshot(m_server, file.readAll(), &why)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(m_path, why);
            return false;
        }
        ImRelay &relay = imRelay(m_server);
        // Journal lines are replayed in order on top of the relay part the file restored.
        for (const QByteArray &line : journal->lines())
            relay.replay(line);
    } else {
        // Without a file, any leftover journal is discarded, since there is no snapshot for it to
        // follow.
        journal->removeAll();
    }
    QString why;
    if (!journal->open(&why)) {
        if (error)
            *error = why;
        return false;
    }
    m_journal = journal;
    // The relay's appends and commits go to the journal; each lambda holds the shared pointer, so
    // the journal lives as long as the relay keeps the lambdas.
    imRelay(m_server).setJournal({[journal](const QByteArray &line) { return journal->append(line); },
                                  [journal] { return journal->commit(); }});
    // One file again, and the journal afresh. A file the disk refuses now leaves the file read
    // and the journal moved aside where they are, and the next save tries again.
    save();
    return true;
}

QByteArray StateFile::relayPart()
{
    const std::shared_ptr<StateFileJournal> journal = m_journal;
    bool rotated = true;
    // rotate runs inside kept, so the relay's snapshot and the start of a fresh journal happen at
    // the same point. A failed rotation is only logged.
    const QJsonObject relay = imRelay(m_server).kept([&] {
        if (journal)
            rotated = journal->rotate();
    });
    if (!rotated)
        qCWarning(lcStandIn).noquote() << "state file: cannot start a new journal beside" << m_path;
    return QJsonDocument(relay).toJson(QJsonDocument::Compact);
}

bool StateFile::save()
{
    // Without a journal the relay's part is taken every time; with one, when the journal has
    // grown long, and when no file written holds what the journals moved aside hold (none was
    // written since load(), or the last write after a compaction failed). Otherwise the
    // journal holds the rest.
    const bool relayDue =
        !m_journal || m_relay.isEmpty() || m_journal->size() >= kJournalBytesToCompact;
    // Nothing to do when the written state is current and the relay part is not due.
    if (m_stateRead && m_server.stateGeneration() == m_generation && !relayDue)
        return true;
    // The generation counts as written only once the file holds it: a change the disk refused
    // is written by the next save, changed since or not.
    quint64 generation = 0;
    const QByteArray state = statePart(m_server, &generation);
    const QByteArray relay = relayDue ? relayPart() : m_relay;
    // Writes only when the state or relay bytes differ from what the file holds, so a generation
    // bump with no real change costs no disk write; only the generation is recorded.
    if (!(m_stateRead && state == m_state && relay == m_relay) && !write(state, relay)) {
        // A journal moved aside for this relay part stays until a file holds what it holds.
        if (relayDue)
            m_relay.clear();
        return false;
    }
    m_generation = generation;
    m_state = state;
    m_stateRead = true;
    return true;
}

bool StateFile::write(const QByteArray &state, const QByteArray &relay)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // All or nothing: a disk that refuses any of it leaves the last file whole, and says so.
    // What the teachers' passwords and sessions are is for this user only.
    if (!platform::writeWholeFile(m_path, fileOf(state, relay),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The new name durable before the journal it takes in goes.
    syncFolderOf(m_path);
    // m_relay records the relay part the file now holds; save compares against it and treats it
    // being empty as a relay part due.
    m_relay = relay;
    // Journals moved aside are removed only after the file is written and its folder synced.
    if (m_journal)
        m_journal->removeMovedAside();
    return true;
}

void StateFile::keepSaving(int intervalMs)
{
    // The timer is made once and parented to this; a later call restarts it with the new interval.
    // Each tick calls save, which returns early when nothing changed.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { save(); });
    }
    m_timer->start(intervalMs);
}

}  // namespace devserver
