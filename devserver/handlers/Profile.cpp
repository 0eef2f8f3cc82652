// The teacher's public profile on the loopback marketplace: the record that the profile screens
// show and edit (basic information, introduction, teaching features, guarantees), the teaching
// achievements with their pictures, the teaching addresses, and the picture uploads of the
// upload server (avatar and certification pictures; achievement pictures).
//
// State (in the server's shared state):
//   "profile/records"      user id → the profile record (the "details" data); its "studentNum"
//                          and "snratingNum", unless set, count the students and evaluations
//                          the stand-in holds for the teacher. Made on first use
//                          from the teacher's sign-in record; for the teacher that the demo
//                          fixture of the detail path names, that fixture's record is laid over it
//   "profile/achievements" user id → list of achievement records (demo: the fixture of the list)
//   "profile/addresses"    user id → list of address records (demo: the fixture of the list)
//   "profile/pictures"     picture path ("/avatar/…", "/achieve/…", "/cert/…": a certification
//                          picture's path has 128 random bits in it) → bytes
//   "profile/nextId"       the next id of an achievement or a picture
//   "profile/uploads"      the picture uploads received: {"certType", "account", "path"}
// A test that wants another answer installs its own route for the path (the newest wins).
#include "devserver/handlers/Profile.h"

#include "devserver/DevServer.h"
#include "devserver/Multipart.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Students.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>

namespace devserver {

namespace {

constexpr const char *kRecordsKey = "profile/records";
constexpr const char *kAchievementsKey = "profile/achievements";
constexpr const char *kAddressesKey = "profile/addresses";
constexpr const char *kPicturesKey = "profile/pictures";
constexpr const char *kProfileNextIdKey = "profile/nextId";
constexpr const char *kUploadsKey = "profile/uploads";

QString detailPath() { return DevServer::path('~', QStringLiteral("api/teacher/videvez/profile/detail/")); }
QString achievementsPath()
{
    return DevServer::path('~', QStringLiteral("/api/teacher/second/teacher/teachachieveimg/byuserid/"));
}
QString addressesPath() { return DevServer::path('~', QStringLiteral("/api/taddress/findListByUserId/")); }

// A value of a request as text: numbers without a fraction, texts as they are.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// The "data" of the demo fixture of `path`, if one was loaded.
QJsonValue profileFixtureData(DevServer &server, const QString &path)
{
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value(QStringLiteral("data"));
    return {};
}

qint64 nextProfileId(QVariantMap &state)
{
    const qint64 id = state.value(QLatin1String(kProfileNextIdKey), 700).toLongLong();
    state[QLatin1String(kProfileNextIdKey)] = id + 1;
    return id;
}

// The profile record of a teacher, made on first use; empty when no teacher has this id.
QVariantMap profileRecord(DevServer &server, QVariantMap &state, const QString &userId)
{
    QVariantMap records = state.value(QLatin1String(kRecordsKey)).toMap();
    if (records.contains(userId))
        return records.value(userId).toMap();
    // The state's lock is recursive, so the account look-ups may run inside this one.
    const QJsonObject account = teacherRecord(server, accountForUserId(server, userId));
    if (account.isEmpty())
        return {};
    QVariantMap made{
        {QStringLiteral("userId"), userId.toLongLong()},
        {QStringLiteral("cName"), account.value(QStringLiteral("c_name")).toString()},
        {QStringLiteral("nickname"), account.value(QStringLiteral("nickname")).toString()},
        {QStringLiteral("gender"), account.value(QStringLiteral("gender")).toString()},
        {QStringLiteral("avatar"), account.value(QStringLiteral("avatar")).toString()},
        {QStringLiteral("avatar_new"), account.value(QStringLiteral("avatar_new")).toString()},
        {QStringLiteral("priMobile"), account.value(QStringLiteral("pri_mobile")).toString()},
        {QStringLiteral("status"), account.value(QStringLiteral("status")).toVariant()},
    };
    const QJsonObject demo = profileFixtureData(server, detailPath()).toObject();
    if (textOf(demo.value(QStringLiteral("userId"))) == userId) {
        const QVariantMap laid = demo.toVariantMap();
        for (auto it = laid.constBegin(); it != laid.constEnd(); ++it)
            made.insert(it.key(), it.value());
    }
    records.insert(userId, made);
    state[QLatin1String(kRecordsKey)] = records;
    return made;
}

void storeRecord(QVariantMap &state, const QString &userId, const QVariantMap &value)
{
    QVariantMap records = state.value(QLatin1String(kRecordsKey)).toMap();
    records.insert(userId, value);
    state[QLatin1String(kRecordsKey)] = records;
}

// The list of one teacher under `key`, first taken from the demo fixture of `path` (the rows
// that belong to that teacher).
QVariantList profileListOf(DevServer &server, QVariantMap &state, const char *key, const QString &path,
                    const QString &userId, const QString &ownerKey)
{
    QVariantMap all = state.value(QLatin1String(key)).toMap();
    if (!all.contains(userId)) {
        QVariantList demo;
        for (const QJsonValue &row : profileFixtureData(server, path).toArray())
            if (textOf(row.toObject().value(ownerKey)) == userId)
                demo.append(row.toObject().toVariantMap());
        all.insert(userId, demo);
        state[QLatin1String(key)] = all;
    }
    return all.value(userId).toList();
}

void storeList(QVariantMap &state, const char *key, const QString &userId, const QVariantList &rows)
{
    QVariantMap all = state.value(QLatin1String(key)).toMap();
    all.insert(userId, rows);
    state[QLatin1String(key)] = all;
}

Reply signInAgain() { return Reply::failure(3000, QStringLiteral("登录已失效，请重新登录")); }

// The checks every change of a record makes: a valid token whose teacher is `userId`.
std::optional<Reply> refuseChange(DevServer &server, const Request &request, const QString &userId)
{
    const QString owner = teacherOfRequest(server, request);
    if (owner.isEmpty())
        return signInAgain();
    if (owner != userId)
        return Reply::failure(5001, QStringLiteral("无权修改他人资料"));
    return std::nullopt;
}

// What another teacher's profile shows to a teacher: what the public page shows, not the phone,
// the real name, the addresses or the account's states.
QVariantMap publicPart(const QVariantMap &record)
{
    static const char *const shown[] = {"userId", "nickname", "gender", "avatar", "avatar_new",
                                        "backgroundImg", "backgroundImg_new", "famous_tag",
                                        "grade", "subject", "tag", "adContent", "avgScore",
                                        "count", "studentNum", "snratingNum", "protection"};
    QVariantMap out;
    for (const char *key : shown) {
        const auto it = record.constFind(QLatin1String(key));
        if (it != record.constEnd())
            out.insert(it.key(), it.value());
    }
    return out;
}

QByteArray pictureType(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG") ? QByteArray("image/png") : QByteArray("image/jpeg");
}

// A demo achievement's picture: a certificate with its seal on a ground of the seed's colour,
// drawn without words or numbers.
QByteArray drawnAchievement(int seed)
{
    static const QColor colors[] = {QColor("#50c291"), QColor("#3fc9cb"), QColor("#f39800"),
                                    QColor("#6a8cd6")};
    const QColor ground = colors[qAbs(seed) % 4];
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ground.darker(130), 6));
    p.setBrush(QColor("#fffdf5"));
    p.drawRect(QRectF(80, 50, 440, 300));
    p.setPen(QPen(QColor("#d8cfb8"), 8, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(130, 120 + line * 40), QPointF(line == 3 ? 330 : 470, 120 + line * 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#e64340"));
    p.drawEllipse(QPointF(430, 290), 34, 34);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// 128 bits from the system's random source, as hex.
QString unguessableName()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

void recordUpload(QVariantMap &state, const QString &certType, const QString &account,
                  const QString &path)
{
    QVariantList uploads = state.value(QLatin1String(kUploadsKey)).toList();
    uploads.append(QVariantMap{{QStringLiteral("certType"), certType},
                               {QStringLiteral("account"), account},
                               {QStringLiteral("path"), path}});
    state[QLatin1String(kUploadsKey)] = uploads;
}

}  // namespace

void setProfileFields(DevServer &server, const QString &userId, const QJsonObject &fields)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap r = profileRecord(server, state, userId);
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            if (it.value().isNull())
                r.remove(it.key());
            else
                r.insert(it.key(), it.value().toVariant());
        }
        storeRecord(state, userId, r);
    });
}

QJsonObject teacherProfile(DevServer &server, const QString &userId)
{
    QVariantMap found;
    if (!userId.isEmpty())
        server.withState([&](QVariantMap &state) { found = profileRecord(server, state, userId); });
    return QJsonObject::fromVariantMap(found);
}

void installProfileHandlers(DevServer &server)
{
    DevServer *s = &server;
    const QString post = QStringLiteral("POST");

    server.route(post, detailPath(), [s](const Request &request) {
        const QString userId = textOf(request.data().toObject().value(QStringLiteral("userId")));
        QVariantMap found;
        if (!userId.isEmpty())
            s->withState([&](QVariantMap &state) { found = profileRecord(*s, state, userId); });
        if (found.isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        // The counts are those of the lists the stand-in holds for the teacher, unless set.
        if (!found.contains(QStringLiteral("studentNum")))
            found.insert(QStringLiteral("studentNum"), studentCount(*s, userId));
        if (!found.contains(QStringLiteral("snratingNum")))
            found.insert(QStringLiteral("snratingNum"), evaluationCount(*s, userId));
        if (teacherOfRequest(*s, request) != userId)
            found = publicPart(found);
        return Reply::envelope(QJsonObject::fromVariantMap(found), 2001,
                               QStringLiteral("服务器正常返回"));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/teacher/profile/edit")),
                 [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = textOf(data.value(QStringLiteral("userId")));
        if (auto refused = refuseChange(*s, request, userId))
            return *refused;
        if (data.value(QStringLiteral("nickname")).toString().trimmed().isEmpty())
            return Reply::failure(5001, QStringLiteral("昵称不能为空"));
        QJsonObject accountChanges;
        s->withState([&](QVariantMap &state) {
            QVariantMap r = profileRecord(*s, state, userId);
            for (const char *key : {"cName", "displayAddr", "famous_tag", "gender", "grade",
                                    "nickname", "priMobile", "subject", "is_finish_class"})
                r.insert(QLatin1String(key), data.value(QLatin1String(key)).toVariant());
            r.insert(QStringLiteral("latitude"), data.value(QStringLiteral("latitude")).toDouble());
            r.insert(QStringLiteral("longitude"), data.value(QStringLiteral("longitude")).toDouble());
            r.insert(QStringLiteral("techRangeId"),
                     data.value(QStringLiteral("tech_range_id")).toVariant().toString().toInt());
            storeRecord(state, userId, r);
        });
        accountChanges.insert(QStringLiteral("nickname"), data.value(QStringLiteral("nickname")));
        accountChanges.insert(QStringLiteral("c_name"), data.value(QStringLiteral("cName")));
        accountChanges.insert(QStringLiteral("gender"), data.value(QStringLiteral("gender")));
        updateTeacherRecord(*s, accountForUserId(*s, userId), accountChanges);
        return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("修改成功"));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/teacher/adContent/edit/")),
                 [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = textOf(data.value(QStringLiteral("userId")));
        if (auto refused = refuseChange(*s, request, userId))
            return *refused;
        const QString text = data.value(QStringLiteral("adContent")).toString();
        if (text.size() > 200)
            return Reply::failure(5001, QStringLiteral("个人简介不能超过200字"));
        s->withState([&](QVariantMap &state) {
            QVariantMap r = profileRecord(*s, state, userId);
            r.insert(QStringLiteral("adContent"), text);
            storeRecord(state, userId, r);
        });
        return Reply::envelope(QString(), 2001, QStringLiteral("修改成功"));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/teacher/selfAssessment/edit/")),
                 [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = textOf(data.value(QStringLiteral("userId")));
        if (auto refused = refuseChange(*s, request, userId))
            return *refused;
        const QString tags = data.value(QStringLiteral("selfAssessment")).toString();
        if (tags.split(QLatin1Char(','), Qt::SkipEmptyParts).size() > 3)
            return Reply::failure(5001, QStringLiteral("教学特点最多可选3个"));
        QVariantMap updated;
        s->withState([&](QVariantMap &state) {
            updated = profileRecord(*s, state, userId);
            updated.insert(QStringLiteral("tag"), tags);
            storeRecord(state, userId, updated);
        });
        return Reply::envelope(QJsonObject::fromVariantMap(updated), 2001,
                               QStringLiteral("修改成功"));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/teacher/teach/prtection/edit/")),
                 [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = textOf(data.value(QStringLiteral("userId")));
        if (auto refused = refuseChange(*s, request, userId))
            return *refused;
        const QString protection = data.value(QStringLiteral("protection")).toString();
        for (const QString &entry : protection.split(QLatin1Char(','))) {
            bool ok = false;
            const int row = entry.toInt(&ok);
            if (!ok || row < 0 || row > 9)
                return Reply::failure(5001, QStringLiteral("保障项不存在"));
        }
        s->withState([&](QVariantMap &state) {
            QVariantMap r = profileRecord(*s, state, userId);
            r.insert(QStringLiteral("protection"), protection);
            storeRecord(state, userId, r);
        });
        return Reply::envelope(QString(), 2001, QStringLiteral("修改成功"));
    });

    // ---- achievements

    server.route(post, achievementsPath(), [s](const Request &request) {
        const QString userId = textOf(request.data());
        if (userId.isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        QVariantList rows;
        s->withState([&](QVariantMap &state) {
            rows = profileListOf(*s, state, kAchievementsKey, achievementsPath(), userId,
                          QStringLiteral("user_id"));
        });
        return Reply::envelope(QJsonArray::fromVariantList(rows));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/user/experience/del/")),
                 [s](const Request &request) {
        const QString userId = teacherOfRequest(*s, request);
        if (userId.isEmpty())
            return signInAgain();
        const QString id = textOf(request.data());
        bool removed = false;
        s->withState([&](QVariantMap &state) {
            QVariantList rows = profileListOf(*s, state, kAchievementsKey, achievementsPath(), userId,
                                       QStringLiteral("user_id"));
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (textOf(QJsonValue::fromVariant(rows[i].toMap().value(QStringLiteral("id")))) == id) {
                    rows.removeAt(i);
                    removed = true;
                    break;
                }
            }
            storeList(state, kAchievementsKey, userId, rows);
        });
        if (!removed)
            return Reply::failure(5001, QStringLiteral("该成果不存在"));
        return Reply::envelope(QString(), 2001, QStringLiteral("删除成功"));
    });

    // The client joins the upload server's address and this path with nothing between, so the
    // path keeps its two slashes.
    server.route(post,
                 DevServer::path('^', QStringLiteral("//api/teacher/second/teacher/teachachieve/uploadFile")),
                 [s](const Request &request) {
        const QList<FormPart> parts = formParts(request);
        const FormPart *title = findPart(parts, QStringLiteral("title"));
        const FormPart *token = findPart(parts, QStringLiteral("token"));
        const FormPart *file = findPart(parts, QStringLiteral("123"));
        // The teacher is the token's: the phone the upload also names proves nothing.
        const QJsonObject teacher =
            teacherRecord(*s, accountForToken(*s, token ? QString::fromUtf8(token->value) : QString()));
        if (teacher.isEmpty())
            return signInAgain();
        if (!file || QImage::fromData(file->value).isNull())
            return Reply::failure(5001, QStringLiteral("请选择图片"));
        const QString userId = QString::number(teacher.value(QStringLiteral("user_id")).toInteger());
        QVariantMap added;
        s->withState([&](QVariantMap &state) {
            QVariantList rows = profileListOf(*s, state, kAchievementsKey, achievementsPath(), userId,
                                       QStringLiteral("user_id"));
            const qint64 id = nextProfileId(state);
            const QString path = QStringLiteral("/achieve/%1.jpg").arg(id);
            QVariantMap pictures = state.value(QLatin1String(kPicturesKey)).toMap();
            pictures.insert(path, file->value);
            state[QLatin1String(kPicturesKey)] = pictures;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            added = {{QStringLiteral("id"), id},
                     {QStringLiteral("user_id"), userId},
                     {QStringLiteral("title"), title ? QString::fromUtf8(title->value) : QString()},
                     {QStringLiteral("type"), QStringLiteral("1")},
                     {QStringLiteral("url"), path},
                     {QStringLiteral("url_new"), QStringLiteral("$") + path},
                     {QStringLiteral("create_time"), now},
                     {QStringLiteral("update_time"), now}};
            rows.append(added);
            storeList(state, kAchievementsKey, userId, rows);
        });
        return Reply::envelope(QJsonObject::fromVariantMap(added), 2001, QStringLiteral("上传成功"));
    });

    // ---- avatar and certification pictures

    server.route(post, DevServer::path('^', QStringLiteral("/ubus/services/uploadFile")),
                 [s](const Request &request) {
        const QList<FormPart> parts = formParts(request);
        const FormPart *token = findPart(parts, QStringLiteral("token"));
        const FormPart *certType = findPart(parts, QStringLiteral("certType"));
        const FormPart *file = findPart(parts, QStringLiteral("123"));
        const QString account = accountForToken(*s, token ? QString::fromUtf8(token->value) : QString());
        if (account.isEmpty())
            return signInAgain();
        if (!file || QImage::fromData(file->value).isNull())
            return Reply::failure(5001, QStringLiteral("图片格式不正确"));
        const QString kind = certType ? QString::fromUtf8(certType->value) : QString();
        const QString userId =
            QString::number(teacherRecord(*s, account).value(QStringLiteral("user_id")).toInteger());
        QString path;
        s->withState([&](QVariantMap &state) {
            const qint64 id = nextProfileId(state);
            // Anybody may fetch a picture whose address they hold; the address of a
            // certification picture (an identity card, a diploma) is not to be worked out.
            path = kind == QLatin1String("avatar")
                       ? QStringLiteral("/avatar/%1-%2.jpg").arg(userId).arg(id)
                       : QStringLiteral("/cert/%1-%2-%3.jpg").arg(userId).arg(id).arg(unguessableName());
            QVariantMap pictures = state.value(QLatin1String(kPicturesKey)).toMap();
            pictures.insert(path, file->value);
            state[QLatin1String(kPicturesKey)] = pictures;
            recordUpload(state, kind, account, path);
            if (kind == QLatin1String("avatar")) {
                QVariantMap r = profileRecord(*s, state, userId);
                r.insert(QStringLiteral("avatar"), path);
                r.insert(QStringLiteral("avatar_new"), QStringLiteral("$") + path);
                storeRecord(state, userId, r);
            } else if (kind == QLatin1String("backgroundImg")) {
                // The life photo is the background of the public profile.
                QVariantMap r = profileRecord(*s, state, userId);
                r.insert(QStringLiteral("backgroundImg"), path);
                r.insert(QStringLiteral("backgroundImg_new"), QStringLiteral("$") + path);
                storeRecord(state, userId, r);
            }
        });
        if (kind == QLatin1String("avatar"))
            updateTeacherRecord(*s, account,
                                {{QStringLiteral("avatar"), path},
                                 {QStringLiteral("avatar_new"), QStringLiteral("$") + path}});
        return Reply::envelope(QJsonObject{{QStringLiteral("url"), QStringLiteral("$") + path}}, 2001,
                               QStringLiteral("上传成功"));
    });

    // The pictures of the image server: uploaded ones as they came, demo achievements drawn;
    // any other picture (QR codes, drawn avatars, banners) is another route's.
    server.routePrefix(QStringLiteral("GET"), QString::fromLatin1(DevServer::kImagePrefix) + QStringLiteral("/"),
                       [s](const Request &request) {
        const QString path = request.path.mid(qsizetype(qstrlen(DevServer::kImagePrefix)));
        const QByteArray stored =
            s->value(QLatin1String(kPicturesKey)).toMap().value(path).toByteArray();
        if (!stored.isEmpty())
            return Reply::text(stored, pictureType(stored));
        if (path.startsWith(QLatin1String("/achieve/demo"))) {
            const int seed = path.mid(13).section(QLatin1Char('.'), 0, 0).toInt();
            return Reply::text(drawnAchievement(seed), "image/jpeg");
        }
        return Reply::passOn();
    });

    // ---- teaching addresses

    server.route(post, addressesPath(), [s](const Request &request) {
        const QString userId = textOf(request.data());
        if (userId.isEmpty())
            return Reply::failure(5001, QStringLiteral("用户不存在"));
        // Where a teacher teaches is the teacher's own to see.
        if (teacherOfRequest(*s, request) != userId)
            return Reply::failure(5001, QStringLiteral("无权查看他人资料"));
        QVariantList rows;
        s->withState([&](QVariantMap &state) {
            rows = profileListOf(*s, state, kAddressesKey, addressesPath(), userId,
                          QStringLiteral("user_id"));
        });
        return Reply::envelope(QJsonArray::fromVariantList(rows));
    });

    server.route(post, DevServer::path('~', QStringLiteral("/api/taddress/deleteById/")),
                 [s](const Request &request) {
        const QJsonObject data = request.data().toObject();
        const QString userId = textOf(data.value(QStringLiteral("user_id")));
        if (auto refused = refuseChange(*s, request, userId))
            return *refused;
        const QString id = textOf(data.value(QStringLiteral("id")));
        bool removed = false;
        s->withState([&](QVariantMap &state) {
            QVariantList rows =
                profileListOf(*s, state, kAddressesKey, addressesPath(), userId, QStringLiteral("user_id"));
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (textOf(QJsonValue::fromVariant(rows[i].toMap().value(QStringLiteral("id")))) == id) {
                    rows.removeAt(i);
                    removed = true;
                    break;
                }
            }
            storeList(state, kAddressesKey, userId, rows);
        });
        if (!removed)
            return Reply::failure(5001, QStringLiteral("该地址不存在"));
        return Reply::envelope(QString(), 2001, QStringLiteral("删除成功"));
    });
}

}  // namespace devserver
