#pragma once

// The articles' requests and what their replies say: the teacher's article list, the
// categories, the article's content, praise, deletion, the picture upload and the save, and the
// comments. The only place that knows these requests' keys; the screens get plain records.

#include "foundation/net/Api.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace articles {

// One of the teacher's articles as the list gives it. The list, the detail and the comment
// screens hold the same record, so a count changed on one of them shows on the others.
struct Article
{
    QString articleId;
    QString title;
    QString typeName;
    QString htmlUrl;
    QString teacherId;
    int looks = 0;
    int comments = 0;
    int likes = 0;
    bool hasPraised = false;
    // The author line shows only when the row came with an author.
    bool hasAuthor = false;
    QString headUrl;
    QString authorName;
    QString schoolName;
    QString famousTag;
};
using ArticleRef = std::shared_ptr<Article>;

struct Category
{
    QString goodId;
    QString goodName;
};

// One paragraph of an article being written: a text, or a picture that is either held in
// memory (picked here, not uploaded yet) or an address / upload path. Paragraphs are told apart
// by identity (the shared pointer), never by their entries.
struct Paragraph
{
    QString type;         // "text" or "img"
    QString content;      // the text, or the picture's address or upload path
    QImage picture;       // a picked picture waiting for its upload
    QVariantMap extra;    // other entries it came with ("timeStamp", …), sent back unchanged

    bool isText() const { return type == QLatin1String("text"); }
    bool isPicture() const { return type == QLatin1String("img"); }
    bool holdsPicture() const { return isPicture() && !picture.isNull(); }
};
using ParagraphRef = std::shared_ptr<Paragraph>;

// The article's content record, as the detail loads it and the editor edits it.
struct ArticleContent
{
    QString articleId;
    QString title;
    QList<ParagraphRef> paragraphs;
};

struct Comment
{
    QString id;
    QString headUrl;
    QString name;
    qint64 date = 0;  // milliseconds since 1970
    QString content;
    QString commentorId;
};

namespace api {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;

inline constexpr int kPageSize = 20;

QString userId();

// --- The list and the categories --------------------------------------------------------------
ApiCall articleList(int page, ApiCallback done);
std::optional<QList<ArticleRef>> readArticles(const ApiResult &result);
ApiCall categories(ApiCallback done);
std::optional<QList<Category>> readCategories(const ApiResult &result);

// --- One article ------------------------------------------------------------------------------
ApiCall content(const QString &articleId, ApiCallback done);
// The last record of the reply; none when the reply holds no record.
std::optional<ArticleContent> readContent(const ApiResult &result);
ApiCall praise(const QString &articleId, ApiCallback done);
ApiCall cancelPraise(const QString &articleId, ApiCallback done);
ApiCall deleteArticle(const QString &articleId, ApiCallback done);

// --- Writing ----------------------------------------------------------------------------------
// The picture as the upload sends it: JPEG at 30 % quality.
QByteArray pictureBytes(const QImage &picture);
ApiCall uploadPicture(const QImage &picture, ApiCallback done);
// The stored picture's path; none when the upload did not succeed or named no path.
std::optional<QString> readUploadPath(const ApiResult &result);
// `articleId` empty for a new article, `categoryId` empty when editing. Every picture must hold
// its path by now.
ApiCall save(const QString &articleId, const QString &title, const QString &categoryId,
             const QList<ParagraphRef> &paragraphs, ApiCallback done);
QVariantList paragraphsBody(const QList<ParagraphRef> &paragraphs);
QList<ParagraphRef> readParagraphs(const QVariant &articleContent);

// --- Comments ---------------------------------------------------------------------------------
ApiCall comments(const QString &articleId, int page, ApiCallback done);
std::optional<QList<Comment>> readComments(const ApiResult &result);
ApiCall deleteComment(const QString &commentId, ApiCallback done);
ApiCall publishComment(const QString &articleId, const QString &text, ApiCallback done);

}  // namespace api
}  // namespace articles
