// The teacher's articles (see Articles.h). State:
//   "articles/items"      the articles, each with its content and comments
//   "articles/categories" the categories
//   "articles/pictures"   uploaded pictures by path
//   "articles/nextId"     the next article, comment and picture number
#include "devserver/handlers/Articles.h"

#include "devserver/DevServer.h"
#include "devserver/Multipart.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Profile.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

namespace devserver {

namespace {

// Each key is a top-level entry of the server's shared state map, so every route below reads and
// writes it through DevServer::value, setValue or withState rather than holding its own copy.
const QString kItems = QStringLiteral("articles/items");
const QString kCategories = QStringLiteral("articles/categories");
const QString kPictures = QStringLiteral("articles/pictures");
// One counter serves articles, comments and uploaded pictures alike, so their numbers interleave:
// an article saved after a picture upload that took 100 gets 101.
const QString kNextId = QStringLiteral("articles/nextId");

// Builds each article route through DevServer::path with the '*' selector; only the picture route
// at the end uses '$' instead.
QString cms(const char *p) { return DevServer::path('*', QString::fromLatin1(p)); }

// Served by the category route and used to name a new article's type whenever no categories have
// been set through setArticleCategories.
QJsonArray defaultCategories()
{
    QJsonArray out;
    const char *names[] = {"教学心得", "学习方法", "升学指导", "家庭教育", "考试技巧"};
    // The ids are the strings "1" to "5", which is why the type lookup on save compares them as
    // text.
    for (int i = 0; i < 5; ++i)
        out.append(QJsonObject{{"goodId", QString::number(i + 1)},
                               {"goodName", QString::fromUtf8(names[i])}});
    return out;
}

// Reads ids and counters that may come either as JSON strings or as numbers, so a stored articleId
// of 101 and a request's "101" compare equal; any other type, such as null or bool, yields an
// empty string.
QString articleValueText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

// The articles, seeded from the demo fixture the first time they are asked for.
QJsonArray items(DevServer &server)
{
    // The check outside the lock avoids taking it on every call; the second check inside withState
    // keeps two first calls from both inserting, and only the first seed is kept.
    if (!server.value(kItems).isValid()) {
        QJsonArray seed;
        // With no fixture for the list route, the seed stays an empty array, so the key becomes
        // valid and the fixture is not asked for again.
        if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), cms("/article/list")))
            seed = QJsonDocument::fromJson(fixture->body).object().value("data").toArray();
        server.withState([&](QVariantMap &state) {
            if (!state.contains(kItems))
                state.insert(kItems, QVariant::fromValue(seed));
        });
    }
    return server.value(kItems).value<QJsonArray>();
}

void storeItems(DevServer &server, const QJsonArray &all)
{
    server.setValue(kItems, QVariant::fromValue(all));
}

// Reads and advances the counter inside one withState call, so two requests never get the same
// number; the first call returns 100 and stores 101.
int nextArticleId(DevServer &server)
{
    int id = 0;
    server.withState([&](QVariantMap &state) {
        id = state.value(kNextId, 100).toInt();
        state.insert(kNextId, id + 1);
    });
    return id;
}

// Returns the position of the first article whose articleId matches as text, or -1, which every
// caller turns into a not-found reply.
int indexOf(const QJsonArray &all, const QString &articleId)
{
    for (int i = 0; i < all.size(); ++i)
        if (articleValueText(all.at(i).toObject().value("articleId")) == articleId)
            return i;
    return -1;
}

QString nicknameOf(DevServer &server, const QString &userId)
{
    const QJsonObject record = teacherRecord(server, accountForUserId(server, userId));
    const QString name = record.value("teacherDetail").toObject().value("nickname").toString();
    // A teacher with no record or no nickname is shown by the fixed fallback name.
    return name.isEmpty() ? QStringLiteral("老师") : name;
}

// The author line of the teacher's articles: the picture, and the name, school and title that
// the teacher's profile holds now (the one place that says them), else `given`'s.
QJsonObject authorInfo(DevServer &server, const QString &teacherId, QJsonObject given = {})
{
    // Keeps a headUrl the stored record already has; otherwise it is built from the teacher id,
    // e.g. teacher 10001 gets /avatar/10001.png.
    given.insert("headUrl",
                 given.value("headUrl").toString(QStringLiteral("/avatar/%1.png").arg(teacherId)));
    const QJsonObject profile = teacherProfile(server, teacherId);
    // Without a profile, the stored author line is returned unchanged apart from headUrl, so
    // articles of unknown teachers keep the names they were saved with.
    if (profile.isEmpty())
        return given;
    const QString name = profile.value("nickname").toString();
    // A profile without a nickname falls back to the sign-in record's nickname, and then to the
    // fixed fallback name.
    given.insert("name", name.isEmpty() ? nicknameOf(server, teacherId) : name);
    given.insert("schoolName", profile.value("schoolName").toString());
    given.insert("famousTag", profile.value("famous_tag").toString());
    return given;
}

// A list row: the stored record without its content and comments, with its author as the
// author's profile says now, its counts, whether `userId` praised it, and its page's address.
QJsonObject row(DevServer &server, QJsonObject a, const QString &userId)
{
    a.insert("teacherInfo", authorInfo(server, articleValueText(a.value("teacherId")),
                                       a.value("teacherInfo").toObject()));
    // take() removes praisedBy from the row, so the list of who praised an article never reaches
    // the client; only hasPraised for the asking teacher does.
    const QJsonArray praisedBy = a.take("praisedBy").toArray();
    a.insert("hasPraised", praisedBy.contains(QJsonValue(userId)) ? "1" : "0");
    // The comment count is taken before the comments themselves are removed on the next line.
    a.insert("articleComment", a.value("comments").toArray().size());
    a.remove("comments");
    a.remove("articleContent");
    a.insert("htmlUrl", articlePageUrl(server, articleValueText(a.value("articleId"))));
    return a;
}

// Whether the token's teacher wrote the article: only its author changes or deletes it.
bool isArticleAuthor(DevServer &server, const Request &request, const QJsonObject &article)
{
    // An empty teacher, meaning no valid token, never counts as the author, even for an article
    // whose teacherId is empty.
    const QString teacher = teacherOfRequest(server, request);
    return !teacher.isEmpty() && articleValueText(article.value("teacherId")) == teacher;
}

Reply notYourArticle() { return Reply::failure(5001, QStringLiteral("无权修改他人文章")); }

// Encodes the image as PNG into memory through a QBuffer, so the picture route can send it as a
// reply body.
QByteArray articlePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A demo picture drawn from its name.
QImage demoPicture(const QString &name)
{
    QImage image(640, 360, QImage::Format_RGB32);
    // The hue follows from the name's hash, so each path gets its own colour and the same path is
    // drawn the same way every time it is asked for.
    const uint hue = qHash(name) % 360;
    image.fill(QColor::fromHsv(int(hue), 90, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPoint(480, 110), 60, 60);
    p.setBrush(QColor::fromHsv(int(hue), 140, 160));
    p.drawPolygon(QPolygon({QPoint(0, 360), QPoint(220, 150), QPoint(400, 360)}));
    p.drawPolygon(QPolygon({QPoint(250, 360), QPoint(470, 200), QPoint(640, 360)}));
    return image;
}

QString escaped(const QString &t) { return t.toHtmlEscaped(); }

// Renders a stored article as a standalone HTML page, escaping the title, type name and every
// paragraph so stored text cannot add markup.
QByteArray articlePage(const DevServer &server, const QJsonObject &a)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width\">"
                                  "<title>%1</title><style>body{font-family:sans-serif;margin:15px;"
                                  "color:#333}h1{font-size:20px}p{font-size:15px;line-height:1.6}"
                                  "img{width:100%;border-radius:4px}</style></head><body><h1>%1</h1>")
                       .arg(escaped(articleValueText(a.value("title"))));
    html += QStringLiteral("<div class=\"meta\">%1</div>").arg(escaped(articleValueText(a.value("articleTypeName"))));
    for (const QJsonValue &v : a.value("articleContent").toArray()) {
        const QJsonObject paragraph = v.toObject();
        const QString content = articleValueText(paragraph.value("content"));
        if (paragraph.value("type").toString() == QLatin1String("img")) {
            // Picture paragraphs hold either a full address or a path such as
            // /article/upload/101.jpg; a path is joined to the server's image URL so the page's
            // browser fetches it from the picture route.
            const QString src = content.startsWith(QLatin1String("http")) ? content : server.imageUrl() + content;
            html += QStringLiteral("<p><img src=\"%1\"></p>").arg(escaped(src));
        } else {
            html += QStringLiteral("<p>%1</p>").arg(escaped(content));
        }
    }
    html += QStringLiteral("</body></html>");
    return html.toUtf8();
}

}  // namespace

QString articlePageUrl(const DevServer &server, const QString &articleId)
{
    return server.cmsUrl() + QStringLiteral("/article/page/") + articleId;
}

void setArticles(DevServer &server, const QJsonArray &records) { storeItems(server, records); }

QJsonArray storedArticles(DevServer &server) { return items(server); }

// Counts every stored article of the teacher, seeding the list first if it was never asked for.
int articleCount(DevServer &server, const QString &teacherId)
{
    int n = 0;
    for (const QJsonValue &v : items(server))
        n += articleValueText(v.toObject().value("teacherId")) == teacherId ? 1 : 0;
    return n;
}

void setArticleCategories(DevServer &server, const QJsonArray &categories)
{
    server.setValue(kCategories, QVariant::fromValue(categories));
}

// Returns an empty array for a path that was never uploaded, which the picture route takes as the
// cue to draw a demo picture.
QByteArray uploadedArticlePicture(DevServer &server, const QString &path)
{
    return server.value(kPictures).toMap().value(path).toByteArray();
}

void installArticlesHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.route(QStringLiteral("POST"), cms("/article/list"), [s](const Request &r) {
        const QJsonObject data = r.data().toObject();
        // Bad or missing paging values become 1: toInt gives 0 for non-numbers and qMax raises it,
        // so the first page is the default.
        const int page = qMax(1, articleValueText(data.value("page")).toInt());
        const int size = qMax(1, articleValueText(data.value("pageSize")).toInt());
        const QString teacherId = articleValueText(data.value("teacherId"));
        const QString userId = teacherOfRequest(*s, r);
        // Filters to the requested teacher before paging, so the page numbers count only that
        // teacher's articles.
        QJsonArray mine;
        for (const QJsonValue &v : items(*s))
            if (articleValueText(v.toObject().value("teacherId")) == teacherId)
                mine.append(row(*s, v.toObject(), userId));
        QJsonArray out;
        // Takes indices (page - 1) * size up to page * size - 1; page 2 with size 10 yields
        // articles 10 to 19, and a page past the end yields an empty array.
        for (int i = (page - 1) * size; i < mine.size() && i < page * size; ++i)
            out.append(mine.at(i));
        return Reply::envelope(out);
    });
    server.route(QStringLiteral("POST"), cms("/article/category"), [s](const Request &) {
        const QVariant stored = s->value(kCategories);
        return Reply::envelope(stored.isValid() ? stored.value<QJsonArray>() : defaultCategories());
    });
    server.route(QStringLiteral("POST"), cms("/article/view/content"), [s](const Request &r) {
        const QJsonArray all = items(*s);
        // The request's data is the article id itself, not an object holding it.
        const int i = indexOf(all, articleValueText(r.data()));
        if (i < 0)
            return Reply::missing(QStringLiteral("文章不存在"));
        const QJsonObject a = all.at(i).toObject();
        return Reply::envelope(QJsonArray{QJsonObject{{"articleId", a.value("articleId")},
                                                      {"title", a.value("title")},
                                                      {"articleContent", a.value("articleContent")}}});
    });

    // Builds one handler for praising and one for taking the praise back, differing only in `on`.
    const auto praiseRoute = [s](bool on) {
        return [s, on](const Request &r) {
            const QJsonObject data = r.data().toObject();
            // The praise is the token's teacher's, whoever the body names.
            const QString userId = teacherOfRequest(*s, r);
            QJsonArray all = items(*s);
            const int i = indexOf(all, articleValueText(data.value("articleId")));
            if (i < 0)
                return Reply::missing(QStringLiteral("文章不存在"));
            QJsonObject a = all.at(i).toObject();
            QJsonArray praisedBy = a.value("praisedBy").toArray();
            const bool praised = praisedBy.contains(QJsonValue(userId));
            // Praising twice, or taking back a praise never given, is refused without touching the
            // count.
            if (praised == on)
                return Reply::failure(5001, on ? QStringLiteral("您已经赞过了") : QStringLiteral("您还没有赞过"));
            const int likes = articleValueText(a.value("articleLike")).toInt();
            if (on) {
                praisedBy.append(userId);
                a.insert("articleLike", likes + 1);
            } else {
                // Walks backwards so removeAt does not skip entries, and removes every copy of the
                // teacher's id.
                for (int k = praisedBy.size() - 1; k >= 0; --k)
                    if (praisedBy.at(k) == QJsonValue(userId))
                        praisedBy.removeAt(k);
                // The count never drops below zero, even if the stored articleLike was already 0.
                a.insert("articleLike", qMax(0, likes - 1));
            }
            a.insert("praisedBy", praisedBy);
            all.replace(i, a);
            storeItems(*s, all);
            return Reply::envelope();
        };
    };
    server.route(QStringLiteral("POST"), cms("/article/praise"), praiseRoute(true));
    server.route(QStringLiteral("POST"), cms("/article/praise/cancel"), praiseRoute(false));

    server.route(QStringLiteral("POST"), cms("/article/delete"), [s](const Request &r) {
        QJsonArray all = items(*s);
        const int i = indexOf(all, articleValueText(r.data()));
        if (i < 0)
            return Reply::missing(QStringLiteral("文章不存在"));
        // Not-found is decided before authorship, so a missing article is reported as missing
        // whoever asks.
        if (!isArticleAuthor(*s, r, all.at(i).toObject()))
            return notYourArticle();
        all.removeAt(i);
        storeItems(*s, all);
        return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("删除成功"));
    });

    server.route(QStringLiteral("POST"), cms("/article/image/upload"), [s](const Request &r) {
        const QList<FormPart> parts = formParts(r);
        const FormPart *file = findPart(parts, QStringLiteral("articleImage"));
        const FormPart *token = findPart(parts, QStringLiteral("token"));
        // This route is multipart, so the token is read from a form part and checked directly
        // rather than taken from a JSON envelope; a missing or empty file, a missing token or an
        // invalid token are all refused alike.
        if (!file || file->value.isEmpty() || !token || !isTokenValid(*s, QString::fromUtf8(token->value)))
            return Reply::failure(5001, QStringLiteral("上传失败"));
        // The path is what the client later puts in an image paragraph, and it is the key the
        // picture route looks up.
        const QString path = QStringLiteral("/article/upload/%1.jpg").arg(nextArticleId(*s));
        // The picture map is copied out, changed and written back inside one withState call, so a
        // concurrent upload cannot lose an entry.
        s->withState([&](QVariantMap &state) {
            QVariantMap pictures = state.value(kPictures).toMap();
            pictures.insert(path, file->value);
            state.insert(kPictures, pictures);
        });
        return Reply::envelope(QJsonObject{{"path", path}});
    });

    server.route(QStringLiteral("POST"), cms("/article/save"), [s](const Request &r) {
        const QJsonObject data = r.data().toObject();
        const QString title = articleValueText(data.value("title"));
        const QJsonArray content = data.value("articleContent").toArray();
        if (title.isEmpty() || content.isEmpty())
            return Reply::failure(5001, QStringLiteral("标题和内容不能为空"));
        // Each paragraph's content must be a string; a paragraph without one is refused as a
        // picture that was not uploaded, and nothing is stored.
        for (const QJsonValue &v : content) {
            const QJsonObject p = v.toObject();
            if (!p.value("content").isString())
                return Reply::failure(5001, QStringLiteral("图片未上传"));
        }
        QJsonArray all = items(*s);
        const QString articleId = articleValueText(data.value("articleId"));
        // A non-empty articleId edits that article: only the title and content change, while its
        // type, counts, author and comments stay.
        if (!articleId.isEmpty()) {
            const int i = indexOf(all, articleId);
            if (i < 0)
                return Reply::missing(QStringLiteral("文章不存在"));
            QJsonObject a = all.at(i).toObject();
            if (!isArticleAuthor(*s, r, a))
                return notYourArticle();
            a.insert("title", title);
            a.insert("articleContent", content);
            all.replace(i, a);
            storeItems(*s, all);
            return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("保存成功"));
        }
        // The author is the token's teacher, whoever the body names.
        const QString teacherId = teacherOfRequest(*s, r);
        const QString typeId = articleValueText(data.value("articleTypeId"));
        const QVariant stored = s->value(kCategories);
        QString typeName;
        // Matches the type id against the stored categories, or the default ones; an unknown id
        // leaves the type name empty, and when ids repeat the last match wins.
        for (const QJsonValue &c : stored.isValid() ? stored.value<QJsonArray>() : defaultCategories())
            if (articleValueText(c.toObject().value("goodId")) == typeId)
                typeName = articleValueText(c.toObject().value("goodName"));
        // The new article's id comes from the shared counter, and its author line is taken from
        // the teacher's profile at the moment of saving.
        const QJsonObject a{{"articleId", QString::number(nextArticleId(*s))},
                            {"title", title},
                            {"teacherId", teacherId},
                            {"articleTypeId", typeId},
                            {"articleTypeName", typeName},
                            {"articleLook", 0},
                            {"articleLike", 0},
                            {"teacherInfo", authorInfo(*s, teacherId)},
                            {"articleContent", content},
                            {"comments", QJsonArray()}};
        // New articles go to the front, so lists show the most recent first.
        all.prepend(a);
        storeItems(*s, all);
        return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("发表成功"));
    });

    server.route(QStringLiteral("POST"), cms("/article/comment/list"), [s](const Request &r) {
        const QJsonObject data = r.data().toObject();
        const int page = qMax(1, articleValueText(data.value("page")).toInt());
        const int size = qMax(1, articleValueText(data.value("pageSize")).toInt());
        const QJsonArray all = items(*s);
        const int i = indexOf(all, articleValueText(data.value("articleId")));
        if (i < 0)
            return Reply::missing(QStringLiteral("文章不存在"));
        const QJsonArray comments = all.at(i).toObject().value("comments").toArray();
        QJsonArray out;
        // Same paging as the article list, counted within the one article's comments.
        for (int k = (page - 1) * size; k < comments.size() && k < page * size; ++k)
            out.append(comments.at(k));
        return Reply::envelope(out);
    });
    server.route(QStringLiteral("POST"), cms("/article/comment/save"), [s](const Request &r) {
        const QJsonObject data = r.data().toObject();
        const QString content = articleValueText(data.value("commentContent"));
        // The commenter is the token's teacher; the body cannot name someone else.
        const QString commentorId = teacherOfRequest(*s, r);
        // Empty text is refused before the article is looked up.
        if (content.isEmpty())
            return Reply::failure(5001, QStringLiteral("评论内容不能为空"));
        QJsonArray all = items(*s);
        const int i = indexOf(all, articleValueText(data.value("articleId")));
        if (i < 0)
            return Reply::missing(QStringLiteral("文章不存在"));
        QJsonObject a = all.at(i).toObject();
        QJsonArray comments = a.value("comments").toArray();
        // Prepended, so the newest comment comes first; the date is milliseconds since the epoch.
        comments.prepend(QJsonObject{{"id", QString::number(nextArticleId(*s))},
                                     {"commentorId", commentorId},
                                     {"commentorName", nicknameOf(*s, commentorId)},
                                     {"headUrl", QStringLiteral("/avatar/%1.png").arg(commentorId)},
                                     {"commentContent", content},
                                     {"commentDate", QDateTime::currentMSecsSinceEpoch()}});
        a.insert("comments", comments);
        all.replace(i, a);
        storeItems(*s, all);
        return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("评论成功"));
    });
    server.route(QStringLiteral("POST"), cms("/article/comment/delete"), [s](const Request &r) {
        const QString id = articleValueText(r.data());
        QJsonArray all = items(*s);
        // Comment ids come from the shared counter, so a match is searched across every article,
        // and the first match decides the reply.
        for (int i = 0; i < all.size(); ++i) {
            QJsonObject a = all.at(i).toObject();
            QJsonArray comments = a.value("comments").toArray();
            for (int k = 0; k < comments.size(); ++k) {
                if (articleValueText(comments.at(k).toObject().value("id")) != id)
                    continue;
                // Only its author takes a comment back.
                const QString teacher = teacherOfRequest(*s, r);
                // The author check runs only on the matching comment, so an unknown id gets
                // not-found rather than a refusal.
                if (teacher.isEmpty() || articleValueText(comments.at(k).toObject().value("commentorId")) != teacher)
                    return Reply::failure(5001, QStringLiteral("无权删除他人评论"));
                comments.removeAt(k);
                a.insert("comments", comments);
                all.replace(i, a);
                storeItems(*s, all);
                return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("删除成功"));
            }
        }
        // Reached when no article holds a comment with that id.
        return Reply::missing(QStringLiteral("评论不存在"));
    });

    // Each article's page, and the pictures of the articles on the image server.
    server.routePrefix(QStringLiteral("GET"), cms("/article/page/"), [s](const Request &r) {
        const QJsonArray all = items(*s);
        // The article id is the last path section, e.g. "101" from a path ending in
        // /article/page/101.
        const int i = indexOf(all, r.path.section(QLatin1Char('/'), -1));
        if (i < 0)
            return Reply::html("<html><body>文章不存在</body></html>", 404);
        return Reply::html(articlePage(*s, all.at(i).toObject()));
    });
    server.routePrefix(QStringLiteral("GET"), DevServer::path('$', QStringLiteral("/article/")),
                       [s](const Request &r) {
                           // Drops the first qstrlen(DevServer::kImagePrefix) characters of the
                           // path and uses the rest as the key under which the upload route stored
                           // the picture.
                           const QString path = r.path.mid(int(qstrlen(DevServer::kImagePrefix)));
                           const QByteArray uploaded = uploadedArticlePicture(*s, path);
                           if (!uploaded.isEmpty())
                               return Reply::text(uploaded, "image/jpeg");
                           // A path that was never uploaded, fixture articles' pictures among
                           // them, gets a drawn demo picture as PNG, while uploads are sent back
                           // as JPEG.
                           return Reply::text(articlePng(demoPicture(path)), "image/png");
                       });
}

}  // namespace devserver
