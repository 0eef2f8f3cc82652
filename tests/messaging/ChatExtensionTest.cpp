/*
 * Checks the chat extension helpers that shape message dictionaries. It covers the dictionary each
 * outgoing message carries, built from the signed-in user's login info and the profile the chat
 * was opened with. It also covers the fixed reserved accounts, the profile a conversation takes
 * from its latest message, and the readers that turn dictionary values into numbers, texts and
 * flags. Each outgoing case signs its user in first, because the own keys come from the login
 * info.
 */
#include "foundation/model/SessionManager.h"
#include "messaging/ChatExtension.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace messaging;
namespace ext = messaging::chatExtension;

namespace {

// The signed-in teacher whose own keys every outgoing message carries.
void signIn(const QVariantMap &user)
{
    // Replaces whatever login info an earlier case saved.
    foundation::model::SessionManager::shared().saveLoginInfo(user);
}

const QVariantMap kTeacher{{"user_id", 900},
                           {"avatar", "/t/a.png"},
                           {"avatar_new", "/t/new.png"},
                           {"role", 2},
                           {"nickname", "王老师"},
                           {"gender", "F"}};

im::MessagePtr message(const QString &from, const QString &to, std::optional<QVariantMap> extension)
{
    auto m = std::make_shared<im::Message>();
    m->from = from;
    m->to = to;
    // User 900 is the signed-in teacher, so the chatter is the other side of the message.
    m->conversationChatter = from == "900" ? to : from;
    m->ext = std::move(extension);
    m->messageBodies << im::MessageBody::makeText("hi");
    return m;
}

}  // namespace

TEST(ChatExtension, OutgoingDictionaryForEachKindOfChat)
{
    struct Case {
        const char *name;
        QVariantMap user;      // the signed-in teacher
        QVariantMap handedIn;  // what the opener handed in
        bool isRobot;
        QVariantMap expected;  // what goes out with every message
    };
    // The teacher's own keys as they go out: role becomes the text 2 although the login info holds
    // the number, and type is the number 0.
    const QVariantMap own{{"avatar", "/t/a.png"}, {"avatar_new", "/t/new.png"}, {"role", "2"},
                          {"nickname", "王老师"},  {"gender", "F"},               {"type", 0}};
    // Overlays the own keys onto a map of tag keys; insert replaces, so an own key wins over a
    // handed-in key of the same name.
    auto with = [&](QVariantMap m) {
        for (auto it = own.begin(); it != own.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };
    // Null arguments become empty texts, while the role 1 stays a number.
    const QVariantMap fromStudentDetail =
        ext::handedInProfile(QVariant(), QVariant(), "Li", QVariant::fromValue(nullptr), 1);
    // The conversation list hands in texts; they go out as handed in.
    const QVariantMap fromConversationList{{"tag_nickname", "小明"}, {"tag_avatar", "/s.png"},
                                           {"tag_avatar_new", ""},  {"tag_gender", "M"},
                                           {"tag_role", "1"},       {"type", "0"}};
    // The teacher's own latest message, handed in whole: stale own keys, a key of the student
    // client's, and the played mark that only this device wrote.
    const QVariantMap ownLatest{{"tag_nickname", "小红"}, {"tag_role", 1},     {"nickname", "旧名"},
                                {"avatar", "/old.png"},  {"role", "2"},       {"gender", "M"},
                                {"grade", "初二"},       {"isPlayed", true}, {"type", 0}};
    QVariantMap teacherWithoutRole = kTeacher;
    teacherWithoutRole.remove("role");
    QVariantMap nestedTeacher{{"user_id", 901}, {"nickname", "张老师"},
                              {"teacherDetail", QVariantMap{{"avatar", "/d.png"}, {"gender", "M"}, {"role", 2}}}};

    // In the own-latest case, stale own keys give way to current ones, isPlayed is dropped, and
    // grade and the tag keys pass through with their types. In the notice case the handed-in type
    // 3 gives way to 0, and in the nested case the own keys come from teacherDetail, with
    // avatar_new as an empty text.
    const QList<Case> cases = {
        {"student, opened from the student's detail", kTeacher, fromStudentDetail, false,
         with({{"tag_avatar", ""}, {"tag_avatar_new", ""}, {"tag_nickname", "Li"},
               {"tag_gender", ""}, {"tag_role", 1}})},
        {"student, opened from the conversation list", kTeacher, fromConversationList, false,
         with({{"tag_nickname", "小明"}, {"tag_avatar", "/s.png"}, {"tag_avatar_new", ""},
               {"tag_gender", "M"}, {"tag_role", "1"}})},
        {"teacher's own latest message handed in", kTeacher, ownLatest, false,
         with({{"tag_nickname", "小红"}, {"tag_role", 1}, {"grade", "初二"}})},
        {"no role in the user information", teacherWithoutRole, fromStudentDetail, false,
         [&] {
             // With role missing from the login info, role still goes out as the text 2.
             QVariantMap m = with({{"tag_avatar", ""}, {"tag_avatar_new", ""}, {"tag_nickname", "Li"},
                                   {"tag_gender", ""}, {"tag_role", 1}});
             m["role"] = "2";
             return m;
         }()},
        {"own keys found in the teacher detail", nestedTeacher, {}, false,
         {{"avatar", "/d.png"}, {"avatar_new", ""}, {"role", "2"}, {"nickname", "张老师"},
          {"gender", "M"}, {"type", 0}}},
        // The list's profile of the system account's latest notice: its "type" 3 does not go
        // back out.
        {"system chat opened from a notice", kTeacher,
         {{"tag_nickname", ""}, {"tag_avatar", ""}, {"tag_avatar_new", ""}, {"tag_gender", ""},
          {"tag_role", ""}, {"type", "3"}},
         false,
         with({{"tag_nickname", ""}, {"tag_avatar", ""}, {"tag_avatar_new", ""},
               {"tag_gender", ""}, {"tag_role", ""}})},
        {"robot", kTeacher, fromStudentDetail, true, {{"em_robot_message", true}}},
    };
    // The cases share one session and run in order, each signing in its own user first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.user);
        // The handed-in map becomes the outgoing one first; for a robot chat it is then replaced
        // by em_robot_message alone.
        const QVariantMap out =
            ext::extensionForChatter(c.isRobot, ext::outgoingExtension(c.handedIn));
        // The map comparison lets some values of different types compare equal, such as int and
        // double, so the loop below also compares type ids key by key.
        EXPECT_EQ(out, c.expected);
        // Numbers stay numbers and texts stay texts.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(out.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    }
}

TEST(ChatExtension, ReservedAccountsHaveFixedNamesAndPictures)
{
    // Reserved accounts are looked up by id.
    const auto system = ext::reservedAccount("57");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->name, "系统消息");
    EXPECT_EQ(system->picturePath, "/img/xitong.png");
    const auto service = ext::reservedAccount("xiaoshi");
    ASSERT_TRUE(service);
    EXPECT_EQ(service->name, "知屿客服");
    EXPECT_EQ(service->picturePath, "/img/kefu.png");
    // Matching is exact and case-sensitive: a longer id, another capitalisation and the empty id
    // are not reserved.
    for (const char *other : {"", "570", "Xiaoshi", "1001"})
        EXPECT_FALSE(ext::isReservedAccount(other)) << other;
}

TEST(ChatExtension, ConversationProfileFromTheLatestMessage)
{
    // Besides the profile keys this has a null avatar_new, a numeric role and type, and an extra
    // grade.
    const QVariantMap studentKeys{{"nickname", "小明"}, {"avatar", "/a.png"}, {"avatar_new", QVariant::fromValue(nullptr)},
                                  {"gender", "M"},      {"role", 1},          {"type", 3},
                                  {"grade", "x"}};
    const QVariantMap teacherSent{{"tag_nickname", "小明"}, {"tag_role", 1}, {"nickname", "王老师"}, {"type", 0}};

    // Latest from the student: the student's sender keys become tag keys, all as text.
    auto fromStudent = message("s1", "900", studentKeys);
    // From the student, nickname, avatar, avatar_new, gender and role become their tag_ keys and
    // type keeps its name, all as text. Null becomes an empty text, and grade is dropped.
    EXPECT_EQ(ext::conversationProfile("s1", fromStudent, fromStudent),
              (QVariantMap{{"tag_nickname", "小明"}, {"tag_avatar", "/a.png"}, {"tag_avatar_new", ""},
                           {"tag_gender", "M"}, {"tag_role", "1"}, {"type", "3"}}));
    // A student message without a dictionary gives empty texts.
    auto bare = message("s1", "900", std::nullopt);
    // Without a dictionary every profile key is still present, as an empty text.
    EXPECT_EQ(ext::conversationProfile("s1", bare, bare),
              (QVariantMap{{"tag_nickname", ""}, {"tag_avatar", ""}, {"tag_avatar_new", ""},
                           {"tag_gender", ""}, {"tag_role", ""}, {"type", ""}}));
    // Latest sent by the teacher: a copy of its whole dictionary.
    auto fromTeacher = message("900", "s1", teacherSent);
    // When the teacher sent the latest message, its dictionary comes back unchanged, whatever the
    // third argument holds.
    EXPECT_EQ(ext::conversationProfile("s1", fromTeacher, fromStudent), teacherSent);
    // No latest message, or one that is neither: empty.
    EXPECT_TRUE(ext::conversationProfile("s1", nullptr, nullptr).isEmpty());
    // No message, or a message between two other accounts, yields an empty profile.
    EXPECT_TRUE(ext::conversationProfile("s1", message("x", "y", teacherSent), nullptr).isEmpty());
}

TEST(ChatExtension, ReadingValues)
{
    const QVariantMap m{{"type", "3"},          {"n", 2.0},        {"null", QVariant::fromValue(nullptr)},
                        {"word", "abc"},        {"num", 12.5},     {"yes", true},
                        {"avatar", ""},         {"avatar_new", "/n.png"}};
    // integer accepts numeric text and truncates doubles. Null, non-numeric text, a missing key
    // and an absent map all give 0.
    EXPECT_EQ(ext::integer(m, "type"), 3);
    EXPECT_EQ(ext::integer(m, "n"), 2);
    EXPECT_EQ(ext::integer(m, "null"), 0);
    EXPECT_EQ(ext::integer(m, "word"), 0);
    EXPECT_EQ(ext::integer(m, "missing"), 0);
    EXPECT_EQ(ext::integer(std::optional<QVariantMap>(), "type"), 0);
    // text renders null as empty and a whole double without a fraction.
    EXPECT_EQ(ext::text(m, "null"), "");
    EXPECT_EQ(ext::text(m, "num"), "12.5");
    EXPECT_EQ(ext::text(m, "n"), "2");
    EXPECT_TRUE(ext::boolean(m, "yes"));
    EXPECT_FALSE(ext::boolean(m, "missing"));
    EXPECT_FALSE(ext::boolean(std::nullopt, "yes"));
    // senderPicture prefers avatar_new and falls back to avatar when avatar_new is empty.
    EXPECT_EQ(ext::senderPicture(m), "/n.png");
    EXPECT_EQ(ext::senderPicture({{"avatar", "/a.png"}, {"avatar_new", ""}}), "/a.png");

    // Among the tested types only 1, 2 and 3 are notices.
    for (int t : {1, 2, 3})
        EXPECT_TRUE(ext::isNotice(t));
    for (int t : {0, 4, 7, -1})
        EXPECT_FALSE(ext::isNotice(t));
    // The JSON object's msg field is returned with line breaks inside it turned into spaces; a
    // numeric msg becomes its text, and a missing msg an empty text.
    EXPECT_EQ(ext::noticeMessage("{\"msg\":\n\"请确认\n课时\"}").value_or("?"), "请确认 课时");
    EXPECT_EQ(ext::noticeMessage("{\"msg\": 12}").value_or("?"), "12");
    EXPECT_EQ(ext::noticeMessage("{\"other\": 1}").value_or("?"), "");
    // Text that is not JSON, or JSON that is not an object, gives no value.
    EXPECT_FALSE(ext::noticeMessage("not json"));
    EXPECT_FALSE(ext::noticeMessage("[1, 2]"));
}
