#pragma once

// What the web pages share when a page asks: the picture fetched from the page's address (the
// shipped "laoshi" when there is none or it does not load), the shared texts without the
// session, and the one GET that reports a successful share to the page's callback or link.

#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

namespace mine::web::webShare {

// Later, on the main thread, unless `context` has gone: the picture of `address`, or "laoshi".
void fetchPicture(const QString &address, QObject *context, std::function<void(const QPixmap &)> done);

// Sends one GET to `address` (http or https only) and logs "请求成功" / "请求失败"; the reply is
// not used.
void report(const QString &address);

// The address that a successful share reports to: the callback followed by "=" and the
// teacher's id, else the shared link itself.
QString reportAddress(const QString &callback, const QString &link, const QString &userId);

// `text` (a shared title, text or link) without the signed-in teacher's token, as it is or
// percent-encoded: whatever a page asks to share, what leaves for another application never
// signs its reader in as the teacher.
QString withoutSession(const QString &text);

}  // namespace mine::web::webShare
