#pragma once

// The teacher's articles on the loopback marketplace: the list, the categories, the content
// record, praise, deletion, the picture upload, the save, the comments and each article's web
// page. The articles start from the demo data loaded as the fixture of the list's path
// (devserver/demo/articles.json, records that may carry "articleContent" and "comments"), else
// none; tests set them with the functions below.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// Replaces every article. Each record has the list's keys ("articleId", "title", "teacherId",
// "articleTypeName", "articleLook", "articleLike", "teacherInfo", …) and may carry its content
// ("articleContent", a list of {"type", "content"}) and its comments ("comments", records with
// "id", "commentorId", "commentorName", "commentContent", "commentDate").
void setArticles(DevServer &server, const QJsonArray &records);
// The articles as stored now (with their content and comments, without "htmlUrl").
QJsonArray storedArticles(DevServer &server);
// How many articles the teacher with this user id has ("teacherId").
int articleCount(DevServer &server, const QString &teacherId);
// The categories the category request answers ({"goodId", "goodName"}).
void setArticleCategories(DevServer &server, const QJsonArray &categories);
// The bytes of a picture that an upload stored under `path` (empty when none).
QByteArray uploadedArticlePicture(DevServer &server, const QString &path);
// The address of an article's web page on this server.
QString articlePageUrl(const DevServer &server, const QString &articleId);

}  // namespace devserver
