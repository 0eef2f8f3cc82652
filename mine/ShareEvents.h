#pragma once

// The analytics events of the share sheet, common to the me tab's shares and the teacher home
// page: a platform chosen, and a share that ended with 200 (success) or 510 (failure) on
// WeChat chat, WeChat timeline or Weibo. Other platforms and other codes report nothing.

#include <QString>
#include <QVariantMap>

namespace mine::shareEvents {

void platformChosen(const QString &platform);
// `data` is the share's answer keyed by the platform (its first key).
void finished(int code, const QVariantMap &data);
// The platform of an answer: the first key of its data.
QString platformOf(const QVariantMap &data);

}  // namespace mine::shareEvents
