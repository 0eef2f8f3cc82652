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

TEST(SignInResultTest, AKeyReachesTheFieldItsSetterNames)
{
    // The fill finds a key's setter by upper-casing its first letter, so the lower-case
    // "invite_code" fills `Invite_code` as the capitalised key does; an exact key still wins.
    struct Case
    {
        const char *what;
        QVariantMap reply;
        const char *inviteCode;
    };
    const Case cases[] = {
        {"as declared", {{"Invite_code", "A1"}}, "A1"},
        {"first letter in lower case", {{"invite_code", "b2"}}, "b2"},
        {"a null in lower case", {{"invite_code", QVariant::fromValue(nullptr)}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        account::SignInResult filled(c.reply);
        EXPECT_EQ(filled.Invite_code.toString(), c.inviteCode);
        EXPECT_TRUE(filled.Invite_code.isValid());
        account::SignInResult assigned;
        assigned.setValuesForKeysWithDictionary(c.reply);
        if (!foundation::model::Record::isNullValue(c.reply.first())) {
            EXPECT_EQ(assigned.Invite_code.toString(), c.inviteCode);
        }
    }
    // Only the first letter is free: other letters must match.
    account::SignInResult other(QVariantMap{{"INVITE_CODE", "x"}, {"User_id", "7"}});
    EXPECT_FALSE(other.Invite_code.isValid());
    EXPECT_EQ(other.user_id.toString(), "7");
}
