#pragma once

#include "foundation/net/ApiRequest.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

namespace foundation::model {

// The nine reference lists of the main API (grades, teacher tags, cities, districts of the
// teacher's city, teacher levels, guarantees, teaching models, subjects per grade group,
// famous-teacher tags). Each is kept in memory and in "<request name>.plist" in the documents
// folder, so that until the replies of this launch arrive the lists of an earlier launch serve.
//
// Taking the shared object downloads all nine again: shared() sends them on every
// call. A newer batch supersedes an unfinished older one (its requests are cancelled). Where one
// action of the user would take the shared object many times over (a loop over the subjects),
// the action holds a SingleBatch so that the nine requests go out once for it.
//
// Main thread only; a call from another thread is sent on the main thread.
class ReferenceLists final : public QObject
{
    Q_OBJECT
public:
    enum List {
        GradeList,
        TeacherTag,
        GetArea,
        GetAreaQuXian,
        LevelList,
        ProtectionList,
        TeachModelList,
        Gradetype,
        FamousTag,
        ListCount
    };

    // The one instance (made on the first call); sends the nine requests on every call.
    static ReferenceLists *shared();
    // Sends the nine requests through the existing instance when none has been answered yet or
    // the last answer is at least 10 seconds old. Does not make the instance.
    static void reloadData();
    // The instance if it exists, without sending anything.
    static ReferenceLists *existingInstance();
    // Drops the instance (tests: a fresh launch).
    static void resetShared();

    // While at least one SingleBatch lives, shared() sends the nine requests only
    // the first time: one user action, one batch of requests (the replies would be the same).
    class SingleBatch final
    {
    public:
        SingleBatch();
        ~SingleBatch();
        SingleBatch(const SingleBatch &) = delete;
        SingleBatch &operator=(const SingleBatch &) = delete;
    };

    // Sends the nine requests in their order.
    void addPostRequest();
    // Success and failure actions of the nine request objects.
    void postRequestFinished(const net::ApiReply &request);
    void postRequestFailed(const net::ApiReply &request);

    // Getters: the list held in memory, else its file; no value when neither exists.
    // gradeList() always reads its file.
    std::optional<QVariantList> gradeList() const;
    std::optional<QVariantList> teacherTag() const { return list(TeacherTag); }
    std::optional<QVariantList> getArea() const { return list(GetArea); }
    std::optional<QVariantList> getAreaDistricts() const { return list(GetAreaQuXian); }
    std::optional<QVariantList> levelList() const { return list(LevelList); }
    std::optional<QVariantList> protectionList() const { return list(ProtectionList); }
    std::optional<QVariantList> teachModelList() const { return list(TeachModelList); }
    std::optional<QVariantList> gradetype() const { return list(Gradetype); }
    std::optional<QVariantList> famousTag() const { return list(FamousTag); }

    void setGradeList(const std::optional<QVariantList> &v) { setList(GradeList, v); }
    void setTeacherTag(const std::optional<QVariantList> &v) { setList(TeacherTag, v); }
    void setGetArea(const std::optional<QVariantList> &v) { setList(GetArea, v); }
    void setGetAreaQuXian(const std::optional<QVariantList> &v) { setList(GetAreaQuXian, v); }
    void setLevelList(const std::optional<QVariantList> &v) { setList(LevelList, v); }
    void setProtectionList(const std::optional<QVariantList> &v) { setList(ProtectionList, v); }
    void setTeachModelList(const std::optional<QVariantList> &v) { setList(TeachModelList, v); }
    void setGradetype(const std::optional<QVariantList> &v) { setList(Gradetype, v); }
    void setFamousTag(const std::optional<QVariantList> &v) { setList(FamousTag, v); }

    QDateTime lastRequestDate() const { return m_lastRequestDate; }
    void setLastRequestDate(const QDateTime &date) { m_lastRequestDate = date; }

    // The list held in memory (no file), its file, and the request object of its latest
    // download.
    std::optional<QVariantList> field(List which) const { return m_fields[which]; }
    std::optional<QVariantList> list(List which) const;
    void setList(List which, const std::optional<QVariantList> &value);
    net::ApiRequest *request(List which) const { return m_requests[which]; }

    static QString requestName(List which);  // "gradeListRequest", …
    static QString requestPath(List which);  // "~" + path
    static QString cacheFilePath(List which);
    // The district request's body (the others are empty).
    static QVariantMap districtRequestBody();

    ~ReferenceLists() override;

private:
    ReferenceLists();
    static std::optional<QVariantList> readCache(List which);
    // Writes the list's file (on a worker thread when asked: a large list), unless a newer
    // reply's rows got there first.
    void writeCache(List which, const QVariantList &rows, quint64 serial, bool inBackground);

    std::array<std::optional<QVariantList>, ListCount> m_fields;
    std::array<QPointer<net::ApiRequest>, ListCount> m_requests;
    // Replies handed to the parser and the newest one taken, a count per list.
    std::array<quint64, ListCount> m_replySerial{};
    std::array<quint64, ListCount> m_takenSerial{};
    struct CacheWriter;
    std::shared_ptr<CacheWriter> m_cacheWriter;
    QDateTime m_lastRequestDate;
};

}  // namespace foundation::model
