#pragma once

// The analytics service stand-in: events, labels and page times, appended as JSON lines to
// caches/Analytics/events.jsonl and kept in memory so tests can read what a screen reported.
//
//   auto &a = platform::Analytics::shared();
//   a.start(appKey, 0, "AppStore");
//   a.event("wode_enter");                         // or event(id, label)
//   a.beginPage("KWLoginViewController");  ...  a.endPage("KWLoginViewController");
//   a.records();                                   // what was reported, oldest first
//
// Online parameters arrive through setOnlineParameters (fed by the start-up from the
// marketplace stand-in or a local file) and are announced as
// "OnlineConfigDidFinishedNotification" with the parameters as user information.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {

class Analytics final : public QObject
{
    Q_OBJECT
public:
    struct Record {
        QString kind;       // "event", "beginPage", "endPage", "start"
        QString id;         // event id, page name, or the application key's channel
        QString label;      // event label; empty when none
        qint64 timeMs = 0;  // when it was reported
        qint64 durationMs = -1;  // endPage: time since the matching beginPage; -1 without one
    };

    static Analytics &shared();

    // Starts the service; reports before start() are kept too (the phone's SDK queues them).
    void start(const QString &appKey, int reportPolicy, const QString &channel);
    void setAppVersion(const QString &version) { m_appVersion = version; }
    bool isStarted() const { return m_started; }
    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }

    void event(const QString &id);
    void event(const QString &id, const QString &label);
    void beginPage(const QString &name);
    void endPage(const QString &name);

    // Online parameters.
    static constexpr const char *kOnlineConfigNotification = "OnlineConfigDidFinishedNotification";
    QVariantMap onlineParameters() const { return m_online; }
    QString onlineParameter(const QString &key) const { return m_online.value(key).toString(); }
    // Asks for the online parameters again: announces the ones known now.
    void updateOnlineConfig();
    // New online parameters (from the stand-in or a local file): kept and announced.
    void setOnlineParameters(const QVariantMap &parameters);

    // Update check. The information has "version", "path", "update_log" and "update".
    void setUpdateInfo(const QVariantMap &info) { m_updateInfo = info; }
    QVariantMap updateInfo() const { return m_updateInfo; }
    // Reports the update information to `callback` (an empty map when there is none).
    void checkUpdate(std::function<void(const QVariantMap &)> callback);
    // Shows the service's own prompt when a newer version is offered: `title`, the release
    // notes, `cancelTitle` and `otherTitle` (which opens the download address).
    void checkUpdate(const QString &title, const QString &cancelTitle, const QString &otherTitle);

    // Feedback conversation (the service's feedback SDK; its application key is set through
    // Feedback): messages {content, created_at, is_failed, reply_id, type}.
    void fetchFeedback(std::function<void(const QVariantList &, const QString &error)> done);
    void postFeedback(const QVariantMap &message, std::function<void(const QString &error)> done);
    // The next post fails with this error and keeps nothing (tests: a service that is down).
    void setNextFeedbackError(const QString &error) { m_nextFeedbackError = error; }
    QVariantList feedbackMessages() const { return m_feedback; }

    // What was reported, oldest first.
    QList<Record> records() const { return m_records; }
    QList<Record> records(const QString &kind) const;
    QString logPath() const;
    // The clock for page times (tests pin it); milliseconds.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Forgets everything in memory (tests).
    void reset();

signals:
    void recorded(const platform::Analytics::Record &record);
    void onlineParametersChanged(const QVariantMap &parameters);

private:
    Analytics() = default;
    void append(Record record);
    qint64 now() const;

    bool m_started = false;
    QString m_appKey;
    QString m_channel;
    QString m_appVersion;
    int m_policy = 0;
    QVariantMap m_online;
    QVariantMap m_updateInfo;
    QVariantList m_feedback;
    QString m_nextFeedbackError;
    QList<Record> m_records;
    QMultiHash<QString, qint64> m_openPages;
    std::function<qint64()> m_clock;
};

// An event and its label, both named by literal texts (UTF-8), as most screens report them.
inline void reportEvent(const char *id, const char *label)
{
    Analytics::shared().event(QString::fromUtf8(id), QString::fromUtf8(label));
}

}  // namespace platform
