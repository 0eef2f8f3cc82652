/*
 * Records analytics reports in memory and as one JSON line each in a cache file, and answers
 * online parameter, update and feedback queries from values kept in memory. Every report passes
 * through append, which keeps the record, writes its line and emits recorded. beginPage and
 * endPage pair up through a multi-hash of page start times. Asynchronous answers are posted with
 * runOnMain, so they arrive after the calling method returns. The registered reset clears the
 * memory state, while the log file stays.
 */
#include "platform/services/Analytics.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SharedState.h"
#include "platform/services/ServiceJournal.h"
#include "platform/ui/Alert.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVariantList>

namespace platform {

namespace {
// The constant only exists so that the reset is registered during static initialization.
const bool g_analyticsReset = sharedState::registerReset(sharedState::Layer::Platform,
                                                         [] { Analytics::shared().reset(); });
}  // namespace

Analytics &Analytics::shared()
{
    static Analytics *instance = new Analytics;
    return *instance;
}

qint64 Analytics::now() const
{
    // A test clock, when set, replaces wall-clock milliseconds for every record time and page
    // duration.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

QString Analytics::logPath() const
{
    return AppPaths::ensureDir(AppPaths::caches() + QStringLiteral("/Analytics")) +
           QStringLiteral("/events.jsonl");
}

void Analytics::append(Record record)
{
    // The record is kept in memory even when the file cannot be written.
    m_records.append(record);
    QJsonObject line{{QStringLiteral("kind"), record.kind},
                     {QStringLiteral("id"), record.id},
                     {QStringLiteral("time"), record.timeMs}};
    if (!record.label.isEmpty())
        line.insert(QStringLiteral("label"), record.label);
    // Only endPage lines carry a duration, which may be -1.
    if (record.kind == QLatin1String("endPage"))
        line.insert(QStringLiteral("duration"), record.durationMs);
    QFile file(logPath());
    if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
        // The file is opened anew for each record and limited to its owner.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    } else {
        qCWarning(lcApp) << "analytics: cannot write" << file.fileName();
    }
    // Emitted whether or not the line reached the file.
    emit recorded(record);
}

void Analytics::start(const QString &appKey, int reportPolicy, const QString &channel)
{
    m_started = true;
    m_appKey = appKey;
    m_policy = reportPolicy;
    m_channel = channel;
    ServiceJournal::record(QStringLiteral("analytics.start ") + channel);
    // The start record uses the channel as its id and the application version as its label, empty
    // unless setAppVersion ran first.
    append({QStringLiteral("start"), channel, m_appVersion, now(), -1});
}

void Analytics::event(const QString &id) { event(id, QString()); }

void Analytics::event(const QString &id, const QString &label)
{
    append({QStringLiteral("event"), id, label, now(), -1});
}

void Analytics::beginPage(const QString &name)
{
    const qint64 t = now();
    // A multi-hash, so a page begun twice keeps both start times.
    m_openPages.insert(name, t);
    append({QStringLiteral("beginPage"), name, {}, t, -1});
}

void Analytics::endPage(const QString &name)
{
    const qint64 t = now();
    qint64 duration = -1;
    // The newest open view of that page is the one that ends.
    const auto it = m_openPages.find(name);
    if (it != m_openPages.end()) {
        // For a begin at 1000 ms and an end at 1750 ms, the duration is 750.
        duration = t - it.value();
        m_openPages.erase(it);
    } else {
        qCDebug(lcApp) << "analytics: page ended without a beginning:" << name;
    }
    // An end without a beginning is still recorded, with duration -1.
    append({QStringLiteral("endPage"), name, {}, t, duration});
}

QList<Analytics::Record> Analytics::records(const QString &kind) const
{
    QList<Record> out;
    for (const Record &r : m_records) {
        if (r.kind == kind)
            out.append(r);
    }
    return out;
}

void Analytics::updateOnlineConfig()
{
    // The phone's service answers later, on the main thread.
    runOnMain([] {
        Analytics &a = shared();
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kOnlineConfigNotification),
                                                 {}, a.m_online);
    });
}

void Analytics::setOnlineParameters(const QVariantMap &parameters)
{
    m_online = parameters;
    emit onlineParametersChanged(parameters);
    // The post happens synchronously here, unlike the deferred one in updateOnlineConfig.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kOnlineConfigNotification), {},
                                             parameters);
}

void Analytics::checkUpdate(std::function<void(const QVariantMap &)> callback)
{
    if (!callback)
        return;
    runOnMain([callback] { callback(shared().m_updateInfo); });
}

void Analytics::checkUpdate(const QString &title, const QString &cancelTitle,
                            const QString &otherTitle)
{
    runOnMain([title, cancelTitle, otherTitle] {
        const QVariantMap info = shared().m_updateInfo;
        // Without a true "update" value nothing is shown.
        if (!info.value(QStringLiteral("update")).toBool())
            return;
        auto *alert = new AlertController(title, info.value(QStringLiteral("update_log")).toString());
        alert->addButton(cancelTitle, AlertController::Cancel);
        // The path is kept as a URL; the button's action below decides whether to open it.
        const QUrl url(info.value(QStringLiteral("path")).toString());
        alert->addButton(otherTitle, AlertController::Default, [url] {
            // Only web addresses are opened: the path comes from outside.
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                QDesktopServices::openUrl(url);
        });
        alert->show();
    });
}

void Analytics::fetchFeedback(std::function<void(const QVariantList &, const QString &)> done)
{
    if (!done)
        return;
    runOnMain([done] { done(shared().m_feedback, QString()); });
}

void Analytics::postFeedback(const QVariantMap &message, std::function<void(const QString &)> done)
{
    if (!m_nextFeedbackError.isEmpty()) {
        // std::exchange clears the error, so only one post fails, and nothing is stored for it.
        const QString error = std::exchange(m_nextFeedbackError, QString());
        if (done)
            runOnMain([done, error] { done(error); });
        return;
    }
    QVariantMap stored = message;
    // These fields overwrite any the message already had.
    stored.insert(QStringLiteral("type"), QStringLiteral("user_reply"));
    stored.insert(QStringLiteral("is_failed"), QStringLiteral("0"));
    stored.insert(QStringLiteral("created_at"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Ids count from 1 with the number of messages kept: an empty conversation gives "1".
    stored.insert(QStringLiteral("reply_id"), QString::number(m_feedback.size() + 1));
    m_feedback.append(stored);
    if (done)
        runOnMain([done] { done(QString()); });
}

void Analytics::reset()
{
    // The application version and the report policy are left as they are.
    m_started = false;
    m_appKey.clear();
    m_channel.clear();
    m_online.clear();
    m_updateInfo.clear();
    m_feedback.clear();
    m_nextFeedbackError.clear();
    m_records.clear();
    m_openPages.clear();
    // Without a test clock, times come from the wall clock again.
    m_clock = nullptr;
}

}  // namespace platform
