/*
 * Reports share analytics from one table that gives each platform key its click, success and
 * failure events. platformChosen reports the click event. finished reports success on code 200 or
 * failure on code 510, reading the platform from the answer's data. A platform missing from the
 * table reports nothing.
 */
#include "mine/ShareEvents.h"

#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"

namespace mine::shareEvents {

namespace {

struct PlatformEvents
{
    const char *platform;
    const char *clickId, *clickLabel;
    const char *successId, *successLabel;
    const char *failureId, *failureLabel;
};

const PlatformEvents kEvents[] = {
    {"wxsession", "fenxiangceng_weixin_click", "分享层__微信_点击", "fenxiangceng_weixin_chenggong",
     "分享层_微信_成功", "fenxiangceng_weixin_shibai", "分享层_微信_失败"},
    {"wxtimeline", "fenxiangceng_pengyouquan_click", "分享层__朋友圈_点击",
     "fenxiangceng_pengyouquan_chenggong", "分享层_朋友圈_成功", "fenxiangceng_pengyouquan_shibai",
     "分享层_朋友圈_失败"},
    {"sina", "fenxiangceng_weibo_click", "分享层__微博_点击", "fenxiangceng_weibo_chenggong",
     "分享层_微博_成功", "fenxiangceng_weibo_shibai", "分享层_微博_失败"},
};

// Scans the static table, so the returned pointer stays valid. It gives null for any platform not
// listed, including an empty one.
const PlatformEvents *eventsOf(const QString &platform)
{
    for (const PlatformEvents &e : kEvents)
        if (platform == QLatin1String(e.platform))
            return &e;
    return nullptr;
}

}  // namespace

// QVariantMap is sorted by key, so this is the smallest key, not the first one inserted. For
// example, {"wxsession", "sina"} gives "sina".
QString platformOf(const QVariantMap &data) { return data.isEmpty() ? QString() : data.firstKey(); }

void platformChosen(const QString &platform)
{
    if (const PlatformEvents *e = eventsOf(platform))
        platform::reportEvent(e->clickId, e->clickLabel);
}

void finished(int code, const QVariantMap &data)
{
    // Logs the whole answer before any check, so answers for unknown platforms or codes still show
    // in the log.
    qCInfo(lcUi).noquote() << "dict-" << data;
    const PlatformEvents *e = eventsOf(platformOf(data));
    if (!e)
        return;
    // Codes other than 200 and 510 report nothing.
    if (code == 200)
        platform::reportEvent(e->successId, e->successLabel);
    else if (code == 510)
        platform::reportEvent(e->failureId, e->failureLabel);
}

}  // namespace mine::shareEvents
