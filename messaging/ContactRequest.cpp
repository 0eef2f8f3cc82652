/*
 * Converts a contact request to and from a QVariantMap whose keys match the member names. toMap
 * writes every field as it stands, and fromMap puts up with missing or null entries.
 */
#include "messaging/ContactRequest.h"

#include "platform/core/NumberText.h"

namespace messaging {

QVariantMap ContactRequest::toMap() const
{
    // style goes in as its qint64 number and every other field as text, so a map made here reads
    // back through fromMap field for field.
    return {
        {QStringLiteral("applicantUsername"), applicantUsername},
        {QStringLiteral("applicantNick"), applicantNick},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("receiverUsername"), receiverUsername},
        {QStringLiteral("receiverNick"), receiverNick},
        {QStringLiteral("style"), style},
        {QStringLiteral("groupId"), groupId},
        {QStringLiteral("groupSubject"), groupSubject},
    };
}

ContactRequest ContactRequest::fromMap(const QVariantMap &map)
{
    // A key that is missing, or whose value is null, gives an empty string. Any other value goes
    // through platform::valueText, so a number stored under a text key still reads as text.
    auto text = [&](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.isValid() && !v.isNull() ? platform::valueText(v) : QString();
    };
    ContactRequest r;
    r.applicantUsername = text("applicantUsername");
    r.applicantNick = text("applicantNick");
    r.reason = text("reason");
    r.receiverUsername = text("receiverUsername");
    r.receiverNick = text("receiverNick");
    // style is read straight as a number: a missing or non-numeric value gives 0, the member's
    // default.
    r.style = map.value(QStringLiteral("style")).toLongLong();
    r.groupId = text("groupId");
    r.groupSubject = text("groupSubject");
    return r;
}

}  // namespace messaging
