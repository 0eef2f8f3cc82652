#pragma once

// One function of the configurable me page as the server describes it ("/api/app/func/"): its
// id, name and analytics event, and three parts: what a tap does (`AFclick`), the in-app push
// attached to it (`AFpush`) and how it looks (`AFui`). Filled by key-value assignment from the
// record; each part is made (empty) whenever its key comes, and filled only from a dictionary.

#include "foundation/model/Record.h"

#include <memory>

namespace mine {

class AppFunctionClick : public foundation::model::Record
{
    KW_RECORD_FIELDS(AppFunctionClick, foundation::model::Record, link_mode, url)
};

class AppFunctionPush : public foundation::model::Record
{
    KW_RECORD_FIELDS(AppFunctionPush, foundation::model::Record, push_disappear, push_display,
                     push_id, push_model)
};

class AppFunctionLook : public foundation::model::Record
{
    KW_RECORD_FIELDS(AppFunctionLook, foundation::model::Record, backgroundcolor,
                     backgroundcolor_passed, imagessrc, imagessrc_new, pressimagessrc, radius,
                     subtitle, title)
};

class AppFunction : public foundation::model::Record
{
    KW_RECORD_FIELDS(AppFunction, foundation::model::Record, appid, appname, umeng_eventid)

public:
    std::shared_ptr<AppFunctionClick> AFclick;
    std::shared_ptr<AppFunctionPush> AFpush;
    std::shared_ptr<AppFunctionLook> AFui;

    void setValueForUndefinedKey(const QVariant &value, const QString &key) override;
    // Whether "push" came as a dictionary (an empty part is made for any value).
    bool hasPushRecord() const { return m_pushIsRecord; }

private:
    bool m_pushIsRecord = false;
};

}  // namespace mine
