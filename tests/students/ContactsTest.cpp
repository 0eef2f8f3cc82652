// The contacts page: its sections, paging through the students who wrote, failures, the chat
// each row opens and the signed-out state.
#include "StudentsFixture.h"

#include "students/ContactsScreen.h"

#include "platform/ui/Refresh.h"

#include <QListView>
#include <QPushButton>

using namespace students;

namespace {

QJsonArray contacts(int count, int first = 1)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"user_id", QString::number(first + i)},
                               {"chatUserName", QStringLiteral("s%1").arg(first + i)},
                               {"chatPassWord", "secret"},
                               {"nickname", QStringLiteral("学生%1").arg(first + i)},
                               {"avatar", "/img/s.png"},
                               {"gender", i % 2 ? "F" : "M"}});
    return out;
}

QStringList nicknames(const ContactListModel *model)
{
    QStringList out;
    for (const Contact &c : model->students())
        out << c.nickname;
    return out;
}

}  // namespace

class ContactsTest : public StudentsTest
{
protected:
    // Another screen goes over the page and away again.
    void comeBackTo(platform::ViewController *page)
    {
        open(new platform::ViewController);
        nav->popViewController(false);
        nav->finishTransition();
        ASSERT_EQ(top(), page);
    }
};

TEST_F(ContactsTest, SectionsFollowTheStudentsAndEntriesWithoutUserIdNeverShow)
{
    devserver::setContacts(server, {});
    auto *page = open(new ContactsScreen);
    waitFor(studentsApi::kContactsPath);
    EXPECT_EQ(page->model()->sectionTitles(), QStringList({"系统消息", "客服"}));
    EXPECT_EQ(page->model()->rowCount(), 4);

    // Entries without a user id (missing, empty or null) are dropped; the rest keep the reply's
    // order.
    QJsonArray list = contacts(3);
    list.insert(1, QJsonObject{{"chatUserName", "x"}, {"nickname", "无号"}});
    list.insert(2, QJsonObject{{"user_id", ""}, {"nickname", "空号"}});
    list.append(QJsonObject{{"user_id", QJsonValue::Null}, {"nickname", "空值"}});
    devserver::setContacts(server, list);
    page->model()->refresh();
    waitFor(studentsApi::kContactsPath, 2);
    EXPECT_EQ(page->model()->sectionTitles(), QStringList({"系统消息", "客服", "学生"}));
    EXPECT_EQ(nicknames(page->model()), QStringList({"学生1", "学生2", "学生3"}));
    const QJsonObject body = lastBody(studentsApi::kContactsPath);
    EXPECT_EQ(body.value("objId").toString(), "PageVO");
    EXPECT_EQ(body.value("data").toObject().value("page").toString(), "1");
    EXPECT_EQ(body.value("data").toObject().value("userId").toString(), userId);
    EXPECT_EQ(body.value("data").toObject().value("client_type").toString(), "teacher");
    // Captions are 30 points high, every contact 73 whatever its content.
    EXPECT_EQ(page->listView()->visualRect(page->model()->index(0)).height(), 30);
    EXPECT_EQ(page->listView()->visualRect(page->model()->index(1)).height(), 73);
    EXPECT_EQ(page->listView()->visualRect(page->model()->index(5)).height(), 73);
}

TEST_F(ContactsTest, PagesAppendAShortPageEndsAndAFailedPageIsAskedAgain)
{
    devserver::setContacts(server, contacts(23));
    auto *page = open(new ContactsScreen);
    waitFor(studentsApi::kContactsPath);
    EXPECT_EQ(page->model()->students().size(), 10);

    // A lost exchange keeps the rows and says so; the same page is asked next time.
    force(studentsApi::kContactsPath, devserver::Reply::drop());
    page->model()->loadMore();
    waitFor(studentsApi::kContactsPath, 2);
    EXPECT_TRUE(kwtest::waitUntil([&] { return huds(page).contains("服务器连接失败"); }));
    EXPECT_EQ(page->model()->students().size(), 10);
    // A refusal shows the server's message and keeps the rows too.
    force(studentsApi::kContactsPath, devserver::Reply::failure(3000, "登录已失效"));
    int asked = requestCount(studentsApi::kContactsPath);
    page->model()->loadMore();
    waitFor(studentsApi::kContactsPath, asked + 1);
    EXPECT_TRUE(kwtest::waitUntil([&] { return huds(page).contains("登录已失效"); }));
    EXPECT_EQ(page->model()->students().size(), 10);
    stop(studentsApi::kContactsPath);

    asked = requestCount(studentsApi::kContactsPath);
    page->model()->loadMore();
    waitFor(studentsApi::kContactsPath, asked + 1);
    EXPECT_EQ(lastBody(studentsApi::kContactsPath).value("data").toObject().value("page").toString(), "2");
    EXPECT_EQ(page->model()->students().size(), 20);
    page->model()->loadMore();
    waitFor(studentsApi::kContactsPath, asked + 2);
    EXPECT_EQ(page->model()->students().size(), 23);
    EXPECT_TRUE(page->model()->atEnd());
    asked = requestCount(studentsApi::kContactsPath);
    page->model()->loadMore();  // the short page ended the list: nothing more is asked
    settle();
    EXPECT_EQ(requestCount(studentsApi::kContactsPath), asked);

    // Coming back asks for the first page again, which replaces the rows.
    comeBackTo(page);
    waitFor(studentsApi::kContactsPath, asked + 1);
    EXPECT_EQ(page->model()->students().size(), 10);
    EXPECT_FALSE(page->model()->atEnd());
}

TEST_F(ContactsTest, EachRowOpensTheChatWithTheContactsProfile)
{
    auto chat = standInChat();
    QJsonArray list = contacts(1, 31);
    list.append(QJsonObject{{"user_id", "32"}, {"chatUserName", "s32"}, {"nickname", "小空"},
                            {"avatar", QJsonValue::Null}, {"gender", QJsonValue::Null}});
    devserver::setContacts(server, list);
    auto *page = open(new ContactsScreen);
    waitFor(studentsApi::kContactsPath);
    struct Case {
        int row;
        QString chatter, avatar, nickname, gender;
    } cases[] = {
        {1, "57", "/img/xitong.png", "系统消息", ""},
        {3, "xiaoshi", "/img/kefu.png", "知屿客服", ""},
        {5, "s31", "/img/s.png", "学生31", "M"},
        {6, "s32", "", "小空", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        clickRow(page->listView(), c.row);
        auto *opened = waitForTop<ChatStandIn>();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->chatter, c.chatter);
        EXPECT_FALSE(opened->isGroup);
        EXPECT_EQ(opened->ext.value("tag_avatar").toString(), c.avatar);
        EXPECT_EQ(opened->ext.value("tag_avatar_new").toString(), c.avatar);
        EXPECT_EQ(opened->ext.value("tag_role"), QVariant(1));
        EXPECT_EQ(opened->ext.value("tag_nickname").toString(), c.nickname);
        EXPECT_EQ(opened->ext.value("tag_gender").toString(), c.gender);
        EXPECT_EQ(opened->ext.value("type"), QVariant(0));
        EXPECT_TRUE(opened->hidesBottomBarWhenPushed());
        nav->popViewController(false);
        nav->finishTransition();
    }
    // A caption opens nothing.
    clickRow(page->listView(), 0);
    settle(50);
    EXPECT_EQ(top(), page);
}

TEST_F(ContactsTest, SignedOutShowsNoRowsButTheSignInButton)
{
    devserver::setContacts(server, contacts(2));
    signOut();
    kwtest::ScopedScreen login(QStringLiteral("KWLoginViewController"),
                               [] { return new platform::ViewController; });
    auto *page = open(new ContactsScreen);
    // Nothing is asked without a session: the refusal would say "登录已失效" to a teacher who
    // never signed in.
    settle();
    EXPECT_EQ(requestCount(studentsApi::kContactsPath), 0);
    EXPECT_EQ(page->model()->rowCount(), 0);
    ASSERT_NE(page->emptyBackground(), nullptr);
    EXPECT_TRUE(page->emptyBackground()->isVisible());
    EXPECT_EQ(page->emptyBackground()->findChild<QLabel *>("emptyText")->text(), "暂时没有联系人");
    // No footer lies under the empty state.
    settle();
    auto *footer = page->listView()->findChild<platform::LoadMoreFooter *>();
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isVisible());
    ASSERT_NE(page->loginButton(), nullptr);
    EXPECT_EQ(page->loginButton()->text(), "登录");
    click(page->loginButton());
    kwtest::waitUntil([&] { nav->finishTransition(); return top() != page; });
    EXPECT_NE(top(), page);
    nav->popViewController(false);
    nav->finishTransition();

    // Signed in again, the page shows its sections and drops the background.
    signIn();
    comeBackTo(page);
    waitFor(studentsApi::kContactsPath);
    EXPECT_EQ(page->model()->sectionTitles(), QStringList({"系统消息", "客服", "学生"}));
    kwtest::flushDeletes();
    EXPECT_EQ(page->emptyBackground(), nullptr);
}
