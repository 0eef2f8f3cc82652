#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace foundation::net {

// The parsed reply envelope. Filled key by key (setValue): "code", "msg", "token", "objId" and
// "yid" go to their fields, "data" into dataModelArray (an array replaces its content, any other
// value becomes its single element), every other key is ignored.
class ReplyEnvelope
{
public:
    QVariant code;  // as the reply wrote it (a number); invalid when absent
    QString msg;    // null when the reply had no "msg"
    QString token;
    QString objId;
    QString yid;
    QVariantList dataModelArray;

    void setValue(const QVariant &value, const QString &key);
    // "code" as the platform prints it ("2001" for the number 2001).
    QString codeText() const;
    bool isSuccess() const { return codeText() == QLatin1String("2001"); }
};

}  // namespace foundation::net
