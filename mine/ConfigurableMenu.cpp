/*
 * Turns the built-in list and the server's function records into menu::Item values, and decides
 * what a tap on an item does. Server records are parsed through AppFunction, and each part is read
 * only when present. Every value passes through text(), so a missing or null value becomes an
 * empty string. tapAction lets server rows use their link mode and address; built-in rows only
 * ever use their class name.
 */
#include "mine/ConfigurableMenu.h"

#include "foundation/ui/Helpers.h"
#include "mine/AppFunction.h"
#include "platform/core/NumberText.h"

namespace mine::menu {

namespace {

QString text(const QVariant &v) { return v.isValid() && !v.isNull() ? platform::valueText(v) : QString(); }

Item builtIn(const char *image, const char *name, const char *subTitle, const char *controller,
             const char *event)
{
    Item i;
    i.image = QString::fromUtf8(image);
    i.name = QString::fromUtf8(name);
    i.subTitle = QString::fromUtf8(subTitle);
    i.controller = QString::fromUtf8(controller);
    i.eventName = QString::fromUtf8(event);
    return i;
}

}  // namespace

Item headerItem(bool)
{
    return builtIn("laoshi.png", "", "", "PersonalCenterViewController", "myPersonalCenter");
}

QList<Item> builtInRows()
{
    return {builtIn("我的_我的钱包", "我的钱包", "", "KWMyWalletViewController", "mywallet"),
            builtIn("我的_我的学生", "我的学生", "", "MyStudentsViewController", "mystudent"),
            builtIn("信息确认代金券", "我的代金券", "", "KWMyCouponViewController", "myCoupon"),
            builtIn("我的_我的评价", "我的评价", "", "NewMyEvaluationViewController", "myComment"),
            builtIn("我的_分享", "分享", "推荐好友拿奖励", "tailFriend", "myShare"),
            builtIn("教师资料_认证信息.png", "去认证", "认证以后您就可以被学生找到了",
                    "KWRenzhengJiaoshiViewController", "myAuthentication")};
}

QList<Item> rowsFromFunctions(const QVariantList &records)
{
    QList<Item> rows;
    for (const QVariant &record : records) {
        AppFunction f;
        if (record.typeId() == QMetaType::QVariantMap)
            f.setValuesForKeysWithDictionary(record.toMap());
        Item item;
        item.mark = true;
        // An app id the shipped table does not map gives an empty class name, so such a row can
        // open only through its address, if it has one.
        item.controller = foundation::helpers::controllerNameMatchWithAppID(text(f.appid)).value_or(QString());
        item.eventName = text(f.umeng_eventid);
        if (f.AFui) {
            item.name = text(f.AFui->title);
            // Only a look that has the key sets a subtitle.
            item.subTitle = text(f.AFui->subtitle);
            item.imageNew = text(f.AFui->imagessrc);
        }
        if (f.AFclick) {
            item.linkMode = text(f.AFclick->link_mode);
            item.url = text(f.AFclick->url);
            // hasUrl needs the key to be present and non-null and its text to be non-empty, so ""
            // gives false.
            item.hasUrl = f.AFclick->url.isValid() && !f.AFclick->url.isNull() && !item.url.isEmpty();
        }
        // A push id is read only when "push" came as a dictionary.
        if (f.hasPushRecord() && f.AFpush)
            item.pushId = text(f.AFpush->push_id);
        rows.append(item);
    }
    return rows;
}

QString subtitle(const Item &item, const QList<api::PushRecord> &pushes)
{
    QString out = item.subTitle;
    // Later pushes win: two pushes with id 7 and subtitles "A" then "B" give "B". With no match,
    // the row keeps its own subtitle.
    for (const api::PushRecord &push : pushes)
        if (push.pushId == item.pushId)
            out = push.subtitle;
    return out;
}

Tap tapAction(const Item &item)
{
    const auto web = [&item] { return Tap{Tap::Kind::WebPage, item.url, item.name, QString()}; };
    const auto screen = [&item]() -> Tap {
        if (item.controller.isEmpty())
            return {};
        // "tailFriend" marks the share row and is not a class name.
        if (item.controller == QLatin1String("tailFriend"))
            return Tap{Tap::Kind::Share, QString(), QString(), QString()};
        return Tap{Tap::Kind::Screen, item.controller, item.name, item.eventName};
    };
    // For server rows, "html" with an address opens the web page, and "html" without one falls
    // through to the class name below. Any other mode tries the class name first, then the
    // address, and otherwise does nothing. For example, mode "app" with no class name and url "x"
    // opens "x" as a web page.
    if (item.mark) {
        const bool html = item.linkMode == QLatin1String("html");
        if (html && item.hasUrl)
            return web();
        if (!html) {
            if (!item.controller.isEmpty())
                return screen();
            return item.hasUrl ? web() : Tap{};
        }
    }
    return screen();
}

}  // namespace mine::menu
