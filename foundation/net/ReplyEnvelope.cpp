/*
 * Routes each known envelope key to its field and renders the stored code as text. The code is
 * kept as the raw variant, and the text fields hold whatever platform::valueText gives for the
 * value.
 */
#include "foundation/net/ReplyEnvelope.h"

#include "platform/core/NumberText.h"

namespace foundation::net {

void ReplyEnvelope::setValue(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("code")) {
        code = value;
    } else if (key == QLatin1String("msg")) {
        msg = platform::valueText(value);
    } else if (key == QLatin1String("token")) {
        token = platform::valueText(value);
    } else if (key == QLatin1String("objId")) {
        objId = platform::valueText(value);
    } else if (key == QLatin1String("yid")) {
        yid = platform::valueText(value);
    } else if (key == QLatin1String("data")) {
        // A list becomes the data array as it is. Any other value, a map included, is wrapped, so
        // {"data":{"id":1}} gives a one-element list holding that map.
        if (value.typeId() == QMetaType::QVariantList)
            dataModelArray = value.toList();
        else
            dataModelArray = QVariantList{value};
    }
}

QString ReplyEnvelope::codeText() const
{
    // An absent code yields a null QString, which never equals "2001", so isSuccess is false.
    return code.isValid() ? platform::valueText(code) : QString();
}

}  // namespace foundation::net
