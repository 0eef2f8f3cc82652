// The sign-in result record: filled from a reply's dictionary like every record.
#include "account/SignInResult.h"

#include <gtest/gtest.h>

TEST(SignInResultTest, EveryKeyLandsInItsFieldAndNullsBecomeEmptyTexts)
{
    const QStringList keys = {"Invite_code", "avatar", "avatar_new", "c_name", "birthdate",
                              "gender", "id_card_no", "pri_mobile", "pushchannelid",
                              "pushuserid", "remark", "status", "studentid", "teacherid",
                              "token", "user_account", "user_id", "teacherlevel", "pwd"};
    QVariantMap reply;
    for (const QString &key : keys)
        reply.insert(key, key + "-value");
    reply.insert("status", QVariant::fromValue(nullptr));
    reply.insert("unknown", "ignored");
    account::SignInResult result(reply);
    EXPECT_EQ(result.fieldTable().fields().size(), keys.size());
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(result.valueForKey(key).toString(), key == "status" ? QString("") : key + "-value");
    }
    EXPECT_FALSE(result.valueForKey("unknown").isValid());
}
