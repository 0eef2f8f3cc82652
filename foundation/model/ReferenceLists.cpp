#include "foundation/model/ReferenceLists.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/ReplyParser.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SharedState.h"
#include "platform/core/UserDefaults.h"

#include <QMutex>
#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace foundation::model {

namespace {
const bool g_listsReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { ReferenceLists::resetShared(); });
}  // namespace

using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::model::SessionManager;

namespace {

struct ListInfo
{
    const char *name;
    const char *path;
};
// In the order in which the requests go out.
constexpr ListInfo kLists[ReferenceLists::ListCount] = {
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

QMutex g_mutex;
ReferenceLists *g_instance = nullptr;
int g_batchDepth = 0;      // SingleBatch scopes alive (main thread)
bool g_batchSent = false;  // the nine requests went out within the current scope

void sendOnMain(ReferenceLists *instance)
{
    if (platform::isMainThread()) {
        instance->addPostRequest();
        return;
    }
    QPointer<ReferenceLists> guard(instance);
    platform::runOnMain([guard] {
        if (guard)
            guard->addPostRequest();
    });
}

}  // namespace

ReferenceLists::ReferenceLists() : m_cacheWriter(std::make_shared<CacheWriter>()) {}

ReferenceLists::~ReferenceLists()
{
    for (const QPointer<ApiRequest> &r : m_requests) {
        if (r)
            r->cancelRequest();
    }
}

ReferenceLists *ReferenceLists::shared()
{
    ReferenceLists *instance;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_instance)
            g_instance = new ReferenceLists;
        instance = g_instance;
    }
    if (g_batchDepth > 0 && platform::isMainThread()) {
        if (g_batchSent)
            return instance;
        g_batchSent = true;
    }
    sendOnMain(instance);
    return instance;
}

void ReferenceLists::reloadData()
{
    ReferenceLists *instance = existingInstance();
    if (!instance)
        return;
    const QDateTime last = instance->m_lastRequestDate;
    if (last.isValid() && last.msecsTo(QDateTime::currentDateTime()) < kReloadIntervalMs)
        return;
    sendOnMain(instance);
}

ReferenceLists *ReferenceLists::existingInstance()
{
    QMutexLocker lock(&g_mutex);
    return g_instance;
}

void ReferenceLists::resetShared()
{
    QMutexLocker lock(&g_mutex);
    delete g_instance;
    g_instance = nullptr;
}

ReferenceLists::SingleBatch::SingleBatch()
{
    if (g_batchDepth++ == 0)
        g_batchSent = false;
}

ReferenceLists::SingleBatch::~SingleBatch()
{
    if (--g_batchDepth == 0)
        g_batchSent = false;
}

QString ReferenceLists::requestName(List which) { return QString::fromLatin1(kLists[which].name); }

QString ReferenceLists::requestPath(List which)
{
    return QLatin1Char('~') + QString::fromLatin1(kLists[which].path);
}

QString ReferenceLists::cacheFilePath(List which)
{
    return platform::AppPaths::documents() + QLatin1Char('/') + requestName(which) +
           QStringLiteral(".plist");
}

// The signed-in teacher's field as text; "" when signed out.
static QString userValue(const QString &key)
{
    return SessionManager::shared().userInfoValueForKey(key);
}

QVariantMap ReferenceLists::districtRequestBody()
{
    QString area = userValue(QStringLiteral("area_id"));
    if (area.isNull())
        area = QStringLiteral("110000");
    QString yid =
        platform::UserDefaults::standard().stringForKey(foundation::defaultsKeys::kDeviceId);
    if (yid.isNull())
        yid = QStringLiteral("");
    return QVariantMap{
        {QStringLiteral("data"), area},
        {QStringLiteral("objId"), QStringLiteral("String")},
        {QStringLiteral("token"), userValue(QStringLiteral("token"))},
        {QStringLiteral("fromid"), QStringLiteral("ios")},
        {QStringLiteral("version"), ApiRequest::buildVersion()},
        {QStringLiteral("yid"), yid},
    };
}

void ReferenceLists::addPostRequest()
{
    for (int i = 0; i < ListCount; ++i) {
        const List which = List(i);
        // The request object of an earlier batch goes, and its unfinished request with it:
        // only the newest batch's replies count.
        if (QPointer<ApiRequest> old = m_requests[which]) {
            old->cancelRequest();
            old->deleteLater();
        }
        auto *request = new ApiRequest(this, &ReferenceLists::postRequestFinished,
                                       &ReferenceLists::postRequestFailed, this);
        m_requests[which] = request;
        // The lists are everyone's: a sign-out meanwhile changes nothing of them.
        request->setOutlivesSession(true);
        const QVariantMap body = which == GetAreaQuXian ? districtRequestBody() : QVariantMap();
        request->addRequestWithUrlString(requestPath(which), body, false, true, requestName(which));
    }
}

void ReferenceLists::postRequestFinished(const ApiReply &request)
{
    m_lastRequestDate = QDateTime::currentDateTime();
    for (int i = 0; i < ListCount; ++i) {
        const List which = List(i);
        // A list may be megabytes: it is parsed, and its file written, off the main thread.
        // A reply parsed after a newer one of the same list was taken is dropped.
        const quint64 serial = ++m_replySerial[which];
        const bool large = request.responseData().size() >= net::kLargeReplyBytes;
        QPointer<ReferenceLists> self(this);
        net::parseReplyOffMainThread(
            request, requestName(which), this,
            [self, which, serial, large](const QVariantList &rows) {
                if (!self || self->m_takenSerial[which] > serial)
                    return;
                self->m_takenSerial[which] = serial;
                self->m_fields[which] = rows;
                // An empty reply empties the list for this run but keeps the file, so the next
                // launch starts from the last rows the server gave. So does a reply of another
                // shape than rows of fields (a number, texts, lists): it is no list to keep.
                const bool allRows = std::all_of(rows.begin(), rows.end(), [](const QVariant &r) {
                    return r.typeId() == QMetaType::QVariantMap;
                });
                if (!allRows)
                    qCWarning(lcStore) << "reference list of another shape not cached:"
                                       << requestName(which);
                if (!rows.isEmpty() && allRows)
                    self->writeCache(which, rows, serial, large);
            },
            [](const QString &) {});
    }
}

// The files' writer: one file written at a time, never an older list over a newer one.
struct ReferenceLists::CacheWriter
{
    QMutex mutex;
    std::array<quint64, ListCount> written{};
};

void ReferenceLists::writeCache(List which, const QVariantList &rows, quint64 serial,
                                bool inBackground)
{
    const QString path = cacheFilePath(which);
    auto write = [writer = m_cacheWriter, which, rows, serial, path] {
        QMutexLocker lock(&writer->mutex);
        if (writer->written[which] > serial)
            return;
        writer->written[which] = serial;
        // A failed write (logged by the writer) leaves the list kept before as it was.
        platform::Plist::writeFile(path, rows);
    };
    if (inBackground)
        (void)QtConcurrent::run(std::move(write));
    else
        write();
}

void ReferenceLists::postRequestFailed(const ApiReply &)
{
    // Lists and files stay as they are; the next batch tries again.
}

std::optional<QVariantList> ReferenceLists::readCache(List which)
{
    // A property list that is no list is kept aside like an unreadable file; the next reply
    // writes the file afresh.
    const QString path = cacheFilePath(which);
    platform::Plist::FileState state = platform::Plist::FileState::Missing;
    const QVariant v = platform::Plist::readFile(path, &state);
    if (v.typeId() != QMetaType::QVariantList) {
        if (state == platform::Plist::FileState::Read)
            platform::Plist::keepAside(path, QStringLiteral("not an array"));
        return std::nullopt;
    }
    return v.toList();
}

std::optional<QVariantList> ReferenceLists::gradeList() const { return readCache(GradeList); }

std::optional<QVariantList> ReferenceLists::list(List which) const
{
    if (which == GradeList)
        return gradeList();
    if (m_fields[which])
        return m_fields[which];
    return readCache(which);
}

void ReferenceLists::setList(List which, const std::optional<QVariantList> &value)
{
    m_fields[which] = value;
}

}  // namespace foundation::model
