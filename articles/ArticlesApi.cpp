/*
 * Builds the articles' POST requests and turns their replies into plain records. Every request
 * goes through send(), which names the call and posts the enveloped body. Most readers go through
 * records(), which gives none for a failed reply and keeps only map entries, so a successful reply
 * without rows gives an empty list. Fields are read as text and counts as the leading integer of
 * that text, so a missing key becomes an empty string or 0.
 */
#include "articles/ArticlesApi.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"

#include <QBuffer>

namespace articles::api {

namespace net = foundation::net;
using foundation::model::SessionManager;

namespace {

QString text(const QVariant &value) { return platform::valueText(value); }
// Reading via text means a count sent as a number and one sent as a string read alike.
int number(const QVariant &value) { return foundation::text::leadingInt(text(value)); }

ApiCall send(const QString &url, const QVariantMap &body, ApiCallback done, const char *name)
{
    net::CallOptions options;
    options.name = QString::fromLatin1(name);
    return net::post(url, body, std::move(done), options);
}

QVariantMap pageData(int page)
{
    // Page and size go as strings; e.g. page 2 sends {"page": "2", "pageSize": "20"}.
    return {{"page", QString::number(page)}, {"pageSize", QString::number(kPageSize)}};
}

// The records of a successful reply; none when it failed.
std::optional<QList<QVariantMap>> records(const ApiResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    QList<QVariantMap> out;
    for (const QVariant &v : result.list)
        if (v.canConvert<QVariantMap>() && v.typeId() == QMetaType::QVariantMap)
            out.append(v.toMap());
    return out;
}

}  // namespace

QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }

// --- The list and the categories ----------------------------------------------------------------

ApiCall articleList(int page, ApiCallback done)
{
    QVariantMap data = pageData(page);
    // The same session user id is sent as both teacherId and userId.
    data.insert("teacherId", userId());
    data.insert("userId", userId());
    return send(QStringLiteral("*/article/list"), net::envelope(data, QStringLiteral("ArticleVO")),
                std::move(done), "articleListRequest");
}

std::optional<QList<ArticleRef>> readArticles(const ApiResult &result)
{
    const auto rows = records(result);
    if (!rows)
        return std::nullopt;
    QList<ArticleRef> out;
    for (const QVariantMap &m : *rows) {
        auto a = std::make_shared<Article>();
        a->articleId = text(m.value("articleId"));
        a->title = text(m.value("title"));
        a->typeName = text(m.value("articleTypeName"));
        a->htmlUrl = text(m.value("htmlUrl"));
        a->teacherId = text(m.value("teacherId"));
        a->looks = number(m.value("articleLook"));
        a->comments = number(m.value("articleComment"));
        a->likes = number(m.value("articleLike"));
        // Praise counts as set for a nonzero leading number or the text "true", so 1, "1" and
        // "true" all give true.
        a->hasPraised = number(m.value("hasPraised")) != 0 ||
                        m.value("hasPraised").toString() == QLatin1String("true");
        const QVariantMap teacher = m.value("teacherInfo").toMap();
        // A missing teacherInfo, or one that is not a map, converts to an empty map, so the row
        // has no author line.
        a->hasAuthor = !teacher.isEmpty();
        a->headUrl = text(teacher.value("headUrl"));
        a->authorName = text(teacher.value("name"));
        a->schoolName = text(teacher.value("schoolName"));
        a->famousTag = text(teacher.value("famousTag"));
        out.append(a);
    }
    return out;
}

ApiCall categories(ApiCallback done)
{
    // The category request's body is only the user id, wrapped as a String envelope.
    return send(QStringLiteral("*/article/category"), net::envelope(userId(), QStringLiteral("String")),
                std::move(done), "articleSortRequest");
}

std::optional<QList<Category>> readCategories(const ApiResult &result)
{
    const auto rows = records(result);
    if (!rows)
        return std::nullopt;
    QList<Category> out;
    for (const QVariantMap &m : *rows)
        out.append({text(m.value("goodId")), text(m.value("goodName"))});
    return out;
}

// --- One article --------------------------------------------------------------------------------

ApiCall content(const QString &articleId, ApiCallback done)
{
    return send(QStringLiteral("*/article/view/content"),
                net::envelope(articleId, QStringLiteral("String")), std::move(done),
                "articleViewContentRequest");
}

std::optional<ArticleContent> readContent(const ApiResult &result)
{
    const auto rows = records(result);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    // When the reply holds several records, the last one is the article's content.
    const QVariantMap &m = rows->last();
    ArticleContent c;
    c.articleId = text(m.value("articleId"));
    c.title = text(m.value("title"));
    c.paragraphs = readParagraphs(m.value("articleContent"));
    return c;
}

namespace {
QVariantMap praiseData(const QString &articleId)
{
    // Praise and its cancel send the same body: the article and the current user, both as userId
    // and as teacherId.
    return {{"articleId", articleId}, {"userId", userId()}, {"teacherId", userId()}};
}
}  // namespace

ApiCall praise(const QString &articleId, ApiCallback done)
{
    return send(QStringLiteral("*/article/praise"),
                net::envelope(praiseData(articleId), QStringLiteral("ArticleVO")), std::move(done),
                "followRequest");
}

ApiCall cancelPraise(const QString &articleId, ApiCallback done)
{
    return send(QStringLiteral("*/article/praise/cancel"),
                net::envelope(praiseData(articleId), QStringLiteral("ArticleVO")), std::move(done),
                "followCancelRequest");
}

ApiCall deleteArticle(const QString &articleId, ApiCallback done)
{
    return send(QStringLiteral("*/article/delete"), net::envelope(articleId, QStringLiteral("String")),
                std::move(done), "deleteRequest");
}

// --- Writing ------------------------------------------------------------------------------------

QByteArray pictureBytes(const QImage &picture)
{
    // The encoded bytes are written into `jpeg` through an in-memory buffer.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 30);
    return jpeg;
}

ApiCall uploadPicture(const QImage &picture, ApiCallback done)
{
    // The session token goes as a form field of the multipart upload, beside the teacher id.
    const QString token = SessionManager::shared().userInfoValueForKey(QStringLiteral("token"));
    return net::upload(QStringLiteral("*/article/image/upload"),
                       {net::UploadPart::field(QStringLiteral("token"), token),
                        net::UploadPart::field(QStringLiteral("teacher_id"), userId()),
                        net::UploadPart::file(QStringLiteral("articleImage"),
                                              QStringLiteral("articleImage.png"),
                                              QStringLiteral("image/png"), pictureBytes(picture))},
                       std::move(done));
}

std::optional<QString> readUploadPath(const ApiResult &result)
{
    // A reply that is no envelope, a refusal, or one without a path stores nothing.
    if (!result.answered() || !net::uploadSucceeded(result))
        return std::nullopt;
    // The stored path comes from the reply's data map.
    const QString path = text(result.data.toMap().value("path"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QVariantList paragraphsBody(const QList<ParagraphRef> &paragraphs)
{
    QVariantList out;
    for (const ParagraphRef &p : paragraphs) {
        // Starting from `extra` sends back the entries the paragraph came with; type and content
        // are written over them.
        QVariantMap m = p->extra;
        m.insert("type", p->type);
        m.insert("content", p->content);
        out.append(m);
    }
    return out;
}

QList<ParagraphRef> readParagraphs(const QVariant &articleContent)
{
    QList<ParagraphRef> out;
    for (const QVariant &v : articleContent.toList()) {
        QVariantMap m = v.toMap();
        auto p = std::make_shared<Paragraph>();
        // take() removes type and content from the map, so `extra` keeps only the other entries,
        // and paragraphsBody rebuilds the same record.
        p->type = text(m.take("type"));
        p->content = text(m.take("content"));
        p->extra = m;
        out.append(p);
    }
    return out;
}

ApiCall save(const QString &articleId, const QString &title, const QString &categoryId,
             const QList<ParagraphRef> &paragraphs, ApiCallback done)
{
    const QVariantMap data{{"articleId", articleId},
                           {"teacherId", userId()},
                           {"title", title},
                           {"articleTypeId", categoryId},
                           {"articleContent", paragraphsBody(paragraphs)}};
    return send(QStringLiteral("*/article/save"), net::envelope(data, QStringLiteral("ArticleVO")),
                std::move(done), "addArticleRequest");
}

// --- Comments -----------------------------------------------------------------------------------

ApiCall comments(const QString &articleId, int page, ApiCallback done)
{
    QVariantMap data = pageData(page);
    data.insert("articleId", articleId);
    return send(QStringLiteral("*/article/comment/list"),
                net::envelope(data, QStringLiteral("ArticleVO")), std::move(done),
                "commentListRequest");
}

std::optional<QList<Comment>> readComments(const ApiResult &result)
{
    const auto rows = records(result);
    if (!rows)
        return std::nullopt;
    QList<Comment> out;
    for (const QVariantMap &m : *rows) {
        Comment c;
        c.id = text(m.value("id"));
        c.headUrl = text(m.value("headUrl"));
        c.name = text(m.value("commentorName"));
        // The comment date is the leading integer of its text, 0 when the field is missing.
        c.date = foundation::text::leadingLongLong(text(m.value("commentDate")));
        c.content = text(m.value("commentContent"));
        c.commentorId = text(m.value("commentorId"));
        out.append(c);
    }
    return out;
}

ApiCall deleteComment(const QString &commentId, ApiCallback done)
{
    return send(QStringLiteral("*/article/comment/delete"),
                net::envelope(commentId, QStringLiteral("String")), std::move(done),
                "deleteCommentRequest");
}

ApiCall publishComment(const QString &articleId, const QString &text, ApiCallback done)
{
    // The comment is posted as the current user.
    const QVariantMap data{
        {"articleId", articleId}, {"commentorId", userId()}, {"commentContent", text}};
    return send(QStringLiteral("*/article/comment/save"),
                net::envelope(data, QStringLiteral("ArticleCommentVO")), std::move(done),
                "publishCommentPost");
}

}  // namespace articles::api
