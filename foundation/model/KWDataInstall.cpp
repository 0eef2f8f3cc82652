/*
 * Fetches nine reference lists from the server in one batch, keeps the newest rows in memory and
 * mirrors each non-empty reply to a plist file per list. One shared instance is created under a
 * mutex, and it sends a batch from the main thread each time it is fetched, unless a SingleBatch
 * scope has already sent one. reloadData resends only when no reply arrived in the last ten
 * seconds. Each batch replaces the previous request objects, and every reply is parsed under each
 * list name. Readers get memory first, then the cached file.
 */
#include "foundation/model/KWDataInstall.h"

#include "foundation/net/KWBasicMethodParser.h"
#include "foundation/net/KWLoginManager.h"
#include "foundation/net/KWPostRequest.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"

#include <QMutex>

namespace {

// Each entry's name serves both as the request's name and as the stem of its cache file. The table
// is indexed by List value, so its order must match the enum.
struct ListInfo {
    const char *name;
    const char *path;
};
// In the order in which the requests go out.
constexpr ListInfo kLists[KWDataInstall::ListCount] = {
    {"gradeListRequest", "/api/subject/grade/list/"},
    {"teacherTagRequest", "/api/teacher/tag/"},
    {"getAreaRequest", "/api/user/app/getAreasx/"},
    {"getAreaQuXianRequest", "/api/user/app/getAreaqx/"},
    {"levelListRequest", "/api/user/teacher/levelList/"},
    {"protectionListRequest", "/api/user/app/protectionList/"},
    {"teachModelListRequest", "/api/user/app/teachModelList/"},
    {"gradetypeRequest", "/api/subject/gradetype/"},
    {"famousTagRequest", "/api/teacher/second/teacher/famoustag/getall"},
};

constexpr qint64 kReloadIntervalMs = 10 * 1000;

// Guards only the creation, reading and deletion of g_instance; the batch counters are not under
// it.
QMutex g_mutex;
KWDataInstall *g_instance = nullptr;
int g_batchDepth = 0;     // SingleBatch scopes alive (main thread)
bool g_batchSent = false;  // the nine requests went out within the current scope

void sendOnMain(KWDataInstall *instance)
{
    if (platform::isMainThread()) {
        instance->addPostRequest();
        return;
    }
    // resetShared may delete the instance before the queued call runs; the QPointer then turns
    // that call into nothing.
    QPointer<KWDataInstall> guard(instance);
    platform::runOnMain([guard] {
        if (guard)
            guard->addPostRequest();
    });
}

}  // namespace

KWDataInstall::KWDataInstall() = default;

KWDataInstall::~KWDataInstall()
{
    // Cancels every request that is still alive, so no unfinished request is left running for this
    // object.
    for (const QPointer<KWPostRequest> &r : m_requests) {
        if (r)
            r->cancleRequest();
    }
}

KWDataInstall *KWDataInstall::sharedDataInstall()
{
    KWDataInstall *instance;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_instance)
            g_instance = new KWDataInstall;
        instance = g_instance;
    }
    // The lock is released before sending, so addPostRequest never runs under it. Inside a
    // SingleBatch on the main thread, only the first call sends. Every other call sends a new
    // batch, including calls from another thread.
    if (g_batchDepth > 0 && platform::isMainThread()) {
        if (g_batchSent)
            return instance;
        g_batchSent = true;
    }
    sendOnMain(instance);
    return instance;
}

void KWDataInstall::reloadData()
{
    KWDataInstall *instance = existingInstance();
    if (!instance)
        return;
    const QDateTime last = instance->m_lastRequestDate;
    // An invalid date means no reply has arrived yet, so the batch is sent. Otherwise a reply less
    // than ten seconds old holds it back. Without an instance, nothing is created or sent.
    if (last.isValid() && last.msecsTo(QDateTime::currentDateTime()) < kReloadIntervalMs)
        return;
    sendOnMain(instance);
}

KWDataInstall *KWDataInstall::existingInstance()
{
    QMutexLocker lock(&g_mutex);
    return g_instance;
}

void KWDataInstall::resetShared()
{
    QMutexLocker lock(&g_mutex);
    delete g_instance;
    g_instance = nullptr;
}

KWDataInstall::SingleBatch::SingleBatch()
{
    // Only the outermost scope resets the flag, so nested scopes share one batch: two nested
    // scopes that both call sharedDataInstall send the nine requests once.
    if (g_batchDepth++ == 0)
        g_batchSent = false;
}

KWDataInstall::SingleBatch::~SingleBatch()
{
    if (--g_batchDepth == 0)
        g_batchSent = false;
}

QString KWDataInstall::requestName(List which) { return QString::fromLatin1(kLists[which].name); }

QString KWDataInstall::requestPath(List which)
{
    // For example "~/api/teacher/tag/".
    return QLatin1Char('~') + QString::fromLatin1(kLists[which].path);
}

QString KWDataInstall::cacheFilePath(List which)
{
    // For example the documents folder followed by "/teacherTagRequest.plist".
    return platform::AppPaths::documents() + QLatin1Char('/') + requestName(which) +
           QStringLiteral(".plist");
}

// The signed-in teacher's field as text; "" when signed out.
static QString userValue(const QString &key)
{
    return KWLoginManager::shareManager().userInfoValueForKey(key);
}

QVariantMap KWDataInstall::districtRequestBody()
{
    QString area = userValue(QStringLiteral("area_id"));
    // A null area id falls back to 110000. A null device id becomes an empty text, so the body
    // always carries a string.
    if (area.isNull())
        area = QStringLiteral("110000");
    QString yid = platform::UserDefaults::standard().stringForKey(
        QStringLiteral("currentDeviceIdNumber"));
    if (yid.isNull())
        yid = QStringLiteral("");
    return QVariantMap{
        {QStringLiteral("data"), area},
        {QStringLiteral("objId"), QStringLiteral("String")},
        {QStringLiteral("token"), userValue(QStringLiteral("token"))},
        {QStringLiteral("fromid"), QStringLiteral("ios")},
        {QStringLiteral("version"), KWPostRequest::buildVersion()},
        {QStringLiteral("yid"), yid},
    };
}

void KWDataInstall::addPostRequest()
{
    for (int i = 0; i < ListCount; ++i) {
        const List which = List(i);
        // The request object of an earlier batch goes, and its unfinished request with it:
        // only the newest batch's replies count.
        if (QPointer<KWPostRequest> old = m_requests[which]) {
            old->cancleRequest();
            old->deleteLater();
        }
        auto *request = new KWPostRequest(this, &KWDataInstall::postRequestFinished,
                                          &KWDataInstall::postRequestFailded, this);
        m_requests[which] = request;
        // Only the district list carries a body; the other eight are sent with an empty map.
        const QVariantMap body = which == GetAreaQuXian ? districtRequestBody() : QVariantMap();
        request->addRequestWithUrlString(requestPath(which), body, false, true,
                                         requestName(which));
    }
}

void KWDataInstall::postRequestFinished(const KWHttpRequest &request)
{
    // Any finished request stamps the time that reloadData measures from, even when its reply
    // holds no rows.
    m_lastRequestDate = QDateTime::currentDateTime();
    for (int i = 0; i < ListCount; ++i) {
        const List which = List(i);
        // The reply is handed to the parser once under each of the nine names, each time with a
        // row callback bound to that list.
        KWBasicMethod::parseResposeModelWithRequest(
            request, requestName(which),
            [this, which](const QVariantList &rows) {
                // An empty reply empties the list for this run but keeps the file, so the next
                // launch starts from the last rows the server gave.
                if (!rows.isEmpty() && !platform::Plist::writeFile(cacheFilePath(which), rows))
                    qCWarning(lcStore) << "reference list not cached:" << requestName(which);
                // An empty list is still stored as a value, so list() returns it instead of
                // falling back to the file.
                m_fields[which] = rows;
            },
            [](const QString &) {});
    }
}

void KWDataInstall::postRequestFailded(const KWHttpRequest &)
{
    // Lists and files stay as they are; the next batch tries again.
}

std::optional<QVariantList> KWDataInstall::readCache(List which)
{
    const QVariant v = platform::Plist::readFile(cacheFilePath(which));
    // Anything in the file other than a list gives no value.
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

// The grade list is read from its file on every call, never from memory.
std::optional<QVariantList> KWDataInstall::gradeList() const { return readCache(GradeList); }

std::optional<QVariantList> KWDataInstall::list(List which) const
{
    if (which == GradeList)
        return gradeList();
    // A stored value wins, even an empty list; only an unset one falls back to the file.
    if (m_fields[which])
        return m_fields[which];
    return readCache(which);
}

void KWDataInstall::setList(List which, const std::optional<QVariantList> &value)
{
    // Setting no value makes list() read the file again.
    m_fields[which] = value;
}
