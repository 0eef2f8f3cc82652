#include "messaging/ChatPartyProfiles.h"
#include "messaging/ContactRequestStore.h"
#include "platform/core/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace messaging;

namespace {

ContactRequest request(const QString &applicant, const QString &group, const QString &receiver)
{
    ContactRequest r;
    r.applicantUsername = applicant;
    r.applicantNick = applicant + "的昵称";
    r.reason = "想加入";
    r.receiverUsername = receiver;
    r.receiverNick = "老师";
    r.style = 2;
    r.groupId = group;
    r.groupSubject = "数学组";
    return r;
}

}  // namespace

TEST(ContactRequestStore, ListsPerAccountInTheOrderAdded)
{
    auto &store = ContactRequestStore::shared();
    EXPECT_FALSE(store.applyEntitiesWithLoginUser("A")) << "nothing stored";
    const ContactRequest a1 = request("s1", "g1", "t1"), a2 = request("s2", "g2", "t1"),
                         b1 = request("s3", "g1", "t2");
    ASSERT_TRUE(store.addInvitation(a1, "A"));
    ASSERT_TRUE(store.addInvitation(a2, "A"));
    ASSERT_TRUE(store.addInvitation(b1, "B"));
    EXPECT_EQ(store.applyEntitiesWithLoginUser("A").value(), (QList<ContactRequest>{a1, a2}));
    EXPECT_EQ(store.applyEntitiesWithLoginUser("B").value(), QList<ContactRequest>{b1});

    // Stored under the account name itself, as data that survives a reload of the store.
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("A").typeId(), QMetaType::QByteArray);
    platform::UserDefaults::standard().reload();
    EXPECT_EQ(store.applyEntitiesWithLoginUser("A")->size(), 2);

    EXPECT_FALSE(store.addInvitation(a1, "")) << "no account, nothing stored";
    EXPECT_FALSE(platform::UserDefaults::standard().contains(""));
}

TEST(ContactRequestStore, RemovesOnlyTheFirstMatchOfGroupAndReceiver)
{
    auto &store = ContactRequestStore::shared();
    const ContactRequest first = request("s1", "g1", "t1"), twin = request("s2", "g1", "t1"),
                         other = request("s3", "g2", "t1");
    ContactRequest noGroup = request("s4", "", "t1");
    for (const ContactRequest &r : {first, twin, other, noGroup})
        store.addInvitation(r, "A");

    store.removeInvitation(request("anyone", "g1", "t1"), "A");
    EXPECT_EQ(store.applyEntitiesWithLoginUser("A").value(), (QList<ContactRequest>{twin, other, noGroup}));
    // A record without a group id matches nothing; no match stores the list unchanged.
    store.removeInvitation(noGroup, "A");
    store.removeInvitation(request("x", "g9", "t1"), "A");
    EXPECT_EQ(store.applyEntitiesWithLoginUser("A")->size(), 3);
}

TEST(ChatPartyProfiles, FilledFromAnExtensionDictionary)
{
    const auto profiles = ChatPartyProfiles::initWithDataDic(
        {{"nickname", "王老师"}, {"tag_nickname", "小明"}, {"tag_role", 1}, {"gender", QVariant::fromValue(nullptr)},
         {"type", 0}, {"unknown", "skipped"}});
    EXPECT_EQ(profiles->nickname.toString(), "王老师");
    EXPECT_EQ(profiles->tag_nickname.toString(), "小明");
    EXPECT_EQ(profiles->tag_role.toInt(), 1);
    EXPECT_EQ(profiles->gender.toString(), "");
    EXPECT_FALSE(profiles->avatar.isValid()) << "a missing key leaves its field unset";
}
