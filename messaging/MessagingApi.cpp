/*
 * Converts messaging data between typed records and variant maps. It reads the signed-in account
 * from the client's login info, turns contact requests into maps and back using the same eight
 * keys, and builds the wrapped request body for a teacher–student contact.
 */
#include "messaging/MessagingApi.h"

#include "foundation/net/Api.h"
#include "platform/core/NumberText.h"
#include "platform/im/ImClient.h"

namespace messaging::messagingApi {

QString signedInAccount(const im::Client &client)
{
    // A missing username key gives an empty string.
    return client.loginInfo().value(QStringLiteral("username")).toString();
}

QVariantMap contactRequestRecord(const ContactRequest &r)
{
    return {
        {QStringLiteral("applicantUsername"), r.applicantUsername},
        {QStringLiteral("applicantNick"), r.applicantNick},
        {QStringLiteral("reason"), r.reason},
        {QStringLiteral("receiverUsername"), r.receiverUsername},
        {QStringLiteral("receiverNick"), r.receiverNick},
        {QStringLiteral("style"), r.style},
        {QStringLiteral("groupId"), r.groupId},
        {QStringLiteral("groupSubject"), r.groupSubject},
    };
}

ContactRequest contactRequest(const QVariantMap &map)
{
    auto text = [&](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        // Missing or null values become empty strings. Any other value is turned into text by
        // platform::valueText.
        return v.isValid() && !v.isNull() ? platform::valueText(v) : QString();
    };
    ContactRequest r;
    r.applicantUsername = text("applicantUsername");
    r.applicantNick = text("applicantNick");
    r.reason = text("reason");
    r.receiverUsername = text("receiverUsername");
    r.receiverNick = text("receiverNick");
    // style is read as a number, so a missing or non-numeric value gives 0.
    r.style = map.value(QStringLiteral("style")).toLongLong();
    r.groupId = text("groupId");
    r.groupSubject = text("groupSubject");
    return r;
}

QVariantMap contactBody(const QString &teacherId, const QString &studentId)
{
    // The three fields are wrapped by foundation::net::envelope under the TContactVO name, and
    // client_type is always "teacher".
    return foundation::net::envelope(QVariantMap{{QStringLiteral("teacher_id"), teacherId},
                                                 {QStringLiteral("student_id"), studentId},
                                                 {QStringLiteral("client_type"),
                                                  QStringLiteral("teacher")}},
                                     QStringLiteral("TContactVO"));
}

}  // namespace messaging::messagingApi
