/*
 * Routes the "click", "push" and "ui" parts of a function record to their own records when the
 * key-value filler meets a key AppFunction does not declare. Other unknown keys are dropped.
 */
#include "mine/AppFunction.h"

namespace mine {

namespace {

template <typename Part>
std::shared_ptr<Part> partOf(const QVariant &value)
{
    auto part = std::make_shared<Part>();
    if (value.typeId() == QMetaType::QVariantMap)
        part->setValuesForKeysWithDictionary(value.toMap());
    return part;
}

}  // namespace

void AppFunction::setValueForUndefinedKey(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("click"))
        AFclick = partOf<AppFunctionClick>(value);
    else if (key == QLatin1String("push")) {
        AFpush = partOf<AppFunctionPush>(value);
        // The push part exists for any value, so this flag records whether it actually came as a
        // dictionary.
        m_pushIsRecord = value.typeId() == QMetaType::QVariantMap;
    }
    else if (key == QLatin1String("ui"))
        AFui = partOf<AppFunctionLook>(value);
}

}  // namespace mine
