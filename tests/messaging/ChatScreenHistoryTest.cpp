// The chat screen's history: the first page, older pages, a long history held a window at a
// time, time rows, the title, the row menu, and a message too long to show whole.
#include "ChatFixture.h"

#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ConversationRow.h"
#include "messaging/MessageRow.h"
#include "messaging/TextBubble.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>

using namespace chattest;

namespace {

class ChatHistoryTest : public ChatFixture
{
};

constexpr qint64 kBase = 1700000000000;  // a fixed moment, whole minutes apart below

}  // namespace

TEST_F(ChatHistoryTest, OpensWithTheNewestPageAndAPullAddsTheOlderAboveKeepingThePlace)
{
    // 25 messages one second apart: one time row for all of them.
    for (int i = 0; i < 25; ++i)
        storeText(i % 2 == 0, QStringLiteral("m%1").arg(i), kBase + i * 1000);
    ChatScreen *chat = openChat();
    ASSERT_EQ(chat->messages().size(), 20);
    EXPECT_EQ(chat->messages().first()->firstBody()->text, "m5");
    EXPECT_EQ(messageRows(chat), 20);
    EXPECT_TRUE(chat->rows()->row(0).isTime());
    // The first page shows its end.
    QScrollBar *bar = chat->tableView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    chat->refreshHeader()->beginRefreshing();
    settle(chat);
    EXPECT_FALSE(chat->refreshHeader()->isRefreshing());
    ASSERT_EQ(chat->messages().size(), 25);
    EXPECT_EQ(chat->messages().first()->firstBody()->text, "m0");
    EXPECT_EQ(rowTexts(chat).mid(0, 3), (QStringList{"time", "m0", "m1"}));
    EXPECT_EQ(rowTexts(chat).count("time"), 1) << "the same time text shows once";
    // The row that was first ("m5") sits just below the top.
    const int m5 = rowOf(chat, chat->messages().at(5)->messageId);
    EXPECT_EQ(chat->tableView()->indexAt(QPoint(10, 1)).row(), m5 - 1);

    // Nothing older: a pull changes nothing.
    chat->refreshHeader()->beginRefreshing();
    settle(chat);
    EXPECT_EQ(chat->messages().size(), 25);
}

// A long history is held a window at a time: each pull puts in its page and lets go of as many
// of the newest, so that a page costs what it holds however far up the teacher pages; scrolled
// back down to the end of what is held, the newer come back a page at a time; a message that
// arrives meanwhile waits below, and one the teacher sends brings the list down to it.
TEST_F(ChatHistoryTest, ALongHistoryIsHeldAWindowAtATime)
{
    constexpr int kWindow = ChatScreen::kWindowMessages;
    constexpr int kStored = kWindow + 100;
    for (int i = 0; i < kStored; ++i)
        storeText(i % 2 == 0, QStringLiteral("m%1").arg(i), kBase + i * 30'000);
    const auto texts = [](ChatScreen *chat) {
        QStringList out;
        for (const im::MessagePtr &m : chat->messages())
            out << m->firstBody()->text;
        return out;
    };
    const auto range = [](int from, int to) {
        QStringList out;
        for (int i = from; i < to; ++i)
            out << QStringLiteral("m%1").arg(i);
        return out;
    };
    ChatScreen *chat = openChat();
    int inserted = 0;
    int resets = 0;
    QObject::connect(chat->rows(), &QAbstractItemModel::rowsInserted, chat,
                     [&](const QModelIndex &, int from, int to) { inserted += to - from + 1; });
    QObject::connect(chat->rows(), &QAbstractItemModel::modelReset, chat, [&] { ++resets; });

    for (int pull = 0; texts(chat).first() != "m0"; ++pull) {
        ASSERT_LT(pull, kStored / ChatScreen::kPageSize) << "the top never came";
        const int before = inserted;
        chat->refreshHeader()->beginRefreshing();
        settle(chat);
        // A page's messages, with a time row for each at the most.
        ASSERT_LE(inserted - before, 2 * ChatScreen::kPageSize);
        ASSERT_LE(chat->messages().size(), kWindow);
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(texts(chat), range(0, kWindow));
    EXPECT_FALSE(chat->showsNewest());

    // A student writes meanwhile: the message waits below what is held.
    const im::MessagePtr arrived = studentSends(im::MessageBody::makeText(QStringLiteral("新消息")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return conversation()->latestMessage()->messageId == arrived->messageId; }));
    settle(chat);
    EXPECT_EQ(rowOf(chat, arrived->messageId), -1);

    // Back down: each time the list reaches the end of what is held, the next page comes.
    QScrollBar *bar = chat->tableView()->verticalScrollBar();
    for (int scroll = 0; !chat->showsNewest(); ++scroll) {
        ASSERT_LT(scroll, kStored / ChatScreen::kPageSize) << "the newest never came";
        bar->setValue(bar->maximum());
        settle(chat);
        ASSERT_LE(chat->messages().size(), kWindow);
    }
    EXPECT_EQ(texts(chat), range(kStored - kWindow + 1, kStored) << QStringLiteral("新消息"));
    EXPECT_GE(rowOf(chat, arrived->messageId), 0);

    // Up a page, and the teacher writes: the list comes down to the message sent.
    chat->refreshHeader()->beginRefreshing();
    settle(chat);
    ASSERT_FALSE(chat->showsNewest());
    chat->sendTextMessage(QStringLiteral("老师的回复"));
    settle(chat);
    EXPECT_TRUE(chat->showsNewest());
    EXPECT_EQ(texts(chat).last(), QStringLiteral("老师的回复"));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Pages go by time and store order together: the messages that share a millisecond with the
// first one held are all reached, however they fall across pages; and the newest page holds the
// newest stored, whatever this device's clock says (a sender's clock may run ahead of it).
TEST_F(ChatHistoryTest, PagingUpReachesEveryMessageWhateverItsTime)
{
    const qint64 ahead = QDateTime::currentMSecsSinceEpoch() + 3'600'000;
    struct Case {
        const char *name;
        QList<qint64> times;  // of the messages, as they are stored
    };
    QList<qint64> firstTwoShare{kBase, kBase};
    QList<qint64> oneTime;
    QList<qint64> lastAhead;
    for (int i = 2; i < 21; ++i)
        firstTwoShare << kBase + i * 1000;
    for (int i = 0; i < 45; ++i) {
        oneTime << kBase;
        lastAhead << kBase + i * 1000;
    }
    lastAhead << ahead;
    const QList<Case> cases = {
        {"the first two share a millisecond", firstTwoShare},
        {"pages within one millisecond", oneTime},
        {"the newest stamped an hour ahead of this clock", lastAhead},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conversation()->removeAllMessages();
        QStringList stored;
        for (int i = 0; i < c.times.size(); ++i) {
            stored << QStringLiteral("m%1").arg(i);
            storeText(i % 2 == 0, stored.last(), c.times[i]);
        }
        ChatScreen *chat = openChat();
        ASSERT_FALSE(chat->messages().isEmpty());
        EXPECT_EQ(chat->messages().last()->firstBody()->text, stored.last());
        for (int pull = 0; pull <= c.times.size() / ChatScreen::kPageSize; ++pull) {
            chat->refreshHeader()->beginRefreshing();
            settle(chat);
        }
        QStringList shown;
        for (const im::MessagePtr &m : chat->messages())
            shown << m->firstBody()->text;
        EXPECT_EQ(shown, stored);
        nav->popViewController(false);
        kwtest::flushDeletes();
    }
}

TEST_F(ChatHistoryTest, TimeRowsWhereMoreThanAMinuteSeparatesAMessageFromTheLastTimeRow)
{
    struct Case {
        const char *name;
        QList<qint64> offsetsSeconds;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"59 s apart share one", {0, 59}, {"time", "a", "b"}},
        {"61 s apart get one each", {0, 61}, {"time", "a", "time", "b"}},
        {"measured from the time row, not the last message", {0, 40, 80},
         {"time", "a", "b", "time", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conversation()->removeAllMessages();
        // Stored oldest first: a message dated earlier must still follow (same time stamps
        // would not keep the order), so each gets its own second of storage order.
        const QStringList names{"a", "b", "c"};
        for (int i = 0; i < c.offsetsSeconds.size(); ++i)
            storeText(true, names[i], kBase + 3600'000 + c.offsetsSeconds[i] * 1000 + i);
        ChatScreen *chat = openChat();
        EXPECT_EQ(rowTexts(chat), c.rows);
        nav->popViewController(false);
        kwtest::flushDeletes();
    }

    // A message dated 61 s before the last time row (a clock set back) gets one too.
    conversation()->removeAllMessages();
    storeText(true, "a", kBase);
    ChatScreen *chat = openChat();
    auto early = im::makeMessage(kStudent, im::MessageBody::makeText("b"));
    early->timestamp = kBase - 61'000;
    chat->addMessage(early);
    settle(chat);
    EXPECT_EQ(rowTexts(chat), (QStringList{"time", "a", "time", "b"}));
}

TEST_F(ChatHistoryTest, TheTitleComesFromTheHandedInProfile)
{
    struct Case {
        const char *name;
        QString chatter;
        QVariantMap profile;
        QString title;
    };
    const QList<Case> cases = {
        {"a name", kStudent, {{"tag_nickname", QStringLiteral("李同学")}}, QStringLiteral("李同学")},
        {"no name: the account", kStudent, {}, kStudent},
        {"an empty name: the account", kStudent, {{"tag_nickname", ""}}, kStudent},
        {"a null name: empty", kStudent, {{"tag_nickname", QVariant::fromValue(nullptr)}}, ""},
        {"the system account whatever the profile", "57", {{"tag_nickname", "x"}},
         QStringLiteral("系统消息")},
        {"customer service", "xiaoshi", {}, QStringLiteral("知屿客服")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatScreen *chat = openChat(c.profile, c.chatter);
        EXPECT_EQ(chat->title(), c.title);
        nav->popViewController(false);
        kwtest::flushDeletes();
    }
}

// The student's rows keep the student's own picture when the newest of his messages says less:
// a call record carries no dictionary, a message from the relay's admin route only a name.
TEST_F(ChatHistoryTest, TheStudentsRowsKeepHisPictureWhenAMessageLeavesTheGenderOut)
{
    auto &chats = im::Client::shared().chatManager();
    im::MessagePtr said = storeText(true, QStringLiteral("老师好"), kBase);
    said->ext = QVariantMap{{"nickname", QStringLiteral("李同学")}, {"gender", "M"},
                            {"avatar_new", "/a/li.png"}, {"type", 0}};
    ASSERT_TRUE(chats.updateMessageExt(said));
    storeText(false, QStringLiteral("你好"), kBase + 1000);
    store(true, im::MessageBody::makeText(QStringLiteral("通话时长 01:15")), kBase + 2000);  // no dictionary
    ChatScreen *chat = openChat();
    const auto studentHeads = [&] {
        QStringList out;
        for (const ChatRow &r : chat->rows()->rows()) {
            if (!r.isTime() && r.item->username == kStudent) {
                const MessageRow::HeadPicture head = MessageRow::headPicture(*r.item, r.profile);
                out << head.placeholder + " " + head.address;
            }
        }
        return out;
    };
    const QString his = "xuesheng2.png /a/li.png";
    EXPECT_EQ(studentHeads(), (QStringList{his, his}));

    studentSends(im::MessageBody::makeText(QStringLiteral("在吗")), chat);  // a name only
    EXPECT_EQ(studentHeads(), (QStringList{his, his, his}));
}

TEST_F(ChatHistoryTest, TheCodeOpensTheChatByNameWithItsParty)
{
    platform::ViewController *made = shell::ScreenFactory::make("ChatViewController");
    ASSERT_TRUE(made);
    auto *chat = dynamic_cast<ChatScreen *>(made);
    ASSERT_TRUE(chat) << "the real chat screen answers the name";
    dynamic_cast<shell::ChatInputs *>(made)->setChatter(kStudent, false);
    EXPECT_EQ(chat->pageName(), "ChatViewController");
    EXPECT_EQ(chat->chatter(), kStudent);
    EXPECT_EQ(chat->conversationType(), 0);
    delete made;
}

TEST_F(ChatHistoryTest, CopyAndDeleteThroughTheRowMenu)
{
    storeText(true, "first", kBase);
    auto picture = im::MessageBody::makeImageFile(QString(), "image.jpg");
    picture.thumbnailDownloadStatus = im::AttachmentDownloadStatus::Successed;
    picture.attachmentDownloadStatus = im::AttachmentDownloadStatus::Successed;
    auto lonely = store(true, picture, kBase + 120'000);   // alone between two time rows
    storeText(false, "reply", kBase + 240'000);
    auto newest = storeText(true, "newest", kBase + 360'000);
    ChatScreen *chat = openChat();
    ASSERT_EQ(rowTexts(chat),
              (QStringList{"time", "first", "time", "", "time", "reply", "time", "newest"}));

    // A time row gets no menu; a text gets "copy" and "delete", a picture "delete" only.
    EXPECT_FALSE(chat->showMenuForRow(0));
    EXPECT_FALSE(chat->rowMenu()->isVisible());
    const int pictureRow = rowOf(chat, lonely->messageId);
    ASSERT_TRUE(chat->showMenuForRow(pictureRow));
    EXPECT_TRUE(chat->rowMenu()->isVisible());
    EXPECT_FALSE(chat->rowMenu()->copyButton()->isVisibleTo(chat->rowMenu()));
    EXPECT_TRUE(chat->rowMenu()->deleteButton()->isVisibleTo(chat->rowMenu()));

    // Over the topmost bubble it still opens above it (over the bar if need be), never over
    // the time row under the bubble.
    {
        ASSERT_TRUE(chat->showMenuForRow(1));
        QWidget *host = chat->rowMenu()->parentWidget();
        ASSERT_NE(host, nullptr);
        const QPoint viewportAt = chat->tableView()->viewport()->mapTo(host, QPoint(0, 0));
        const QRect bubbleAt = chat->tableView()->bubbleRect(1).translated(viewportAt);
        const QRect nextRow = chat->tableView()->visualRect(chat->rows()->index(2, 0)).translated(viewportAt);
        const QRect menuAt = chat->rowMenu()->geometry();
        EXPECT_LT(menuAt.bottom(), bubbleAt.top());
        EXPECT_FALSE(menuAt.intersects(nextRow));
        EXPECT_GE(menuAt.top(), 0);
        ASSERT_TRUE(chat->showMenuForRow(pictureRow));  // back to the picture's menu
    }

    // A long press (half a second on the UI clock) opens it over a text.
    const int firstRow = 1;
    const QRect bubble = chat->tableView()->bubbleRect(firstRow);
    QTest::mousePress(chat->tableView()->viewport(), Qt::LeftButton, {}, bubble.center());
    clock->advance(499);
    EXPECT_EQ(chat->menuMessageId(), lonely->messageId) << "not yet";
    clock->advance(1);
    QTest::mouseRelease(chat->tableView()->viewport(), Qt::LeftButton, {}, bubble.center());
    EXPECT_EQ(chat->menuMessageId(), chat->rows()->row(firstRow).item->messageId());
    EXPECT_TRUE(chat->rowMenu()->copyButton()->isVisibleTo(chat->rowMenu()));
    QTest::mouseClick(chat->rowMenu()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first");
    EXPECT_TRUE(hudTexts().contains("已复制"));
    EXPECT_FALSE(chat->rowMenu()->isVisible());

    // Deleting the only message between two time rows takes its time row too.
    chat->showMenuForRow(rowOf(chat, lonely->messageId));
    QTest::mouseClick(chat->rowMenu()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(rowTexts(chat), (QStringList{"time", "first", "time", "reply", "time", "newest"}));
    EXPECT_EQ(chat->messages().size(), 3);
    const auto stored = conversation()->loadAllMessages();
    EXPECT_EQ(stored.size(), 3);

    // The menu acts on the message it was opened for, even when rows move in between.
    chat->showMenuForRow(rowOf(chat, newest->messageId));
    studentSends(im::MessageBody::makeText("arrives meanwhile"), chat);
    QTest::mouseClick(chat->rowMenu()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(rowOf(chat, newest->messageId), -1);
    EXPECT_TRUE(rowTexts(chat).contains("arrives meanwhile"));
    EXPECT_TRUE(rowTexts(chat).contains("reply"));
}

// A message longer than a bubble shows (from another client: ours stop at the input line's
// limit) shows its start and a line that says how long it is, and the row menu copies it whole;
// the conversation list's line is its start. The chat tells the input line's limit, once while
// the notice shows however many keys meet it.
TEST_F(ChatHistoryTest, ALongMessageShowsItsStartAndCopiesWhole)
{
    const QString whole = QString(100'000, QChar(u'长')) + QStringLiteral("尾");
    auto arrived = storeText(true, whole, kBase);
    ChatScreen *chat = openChat();
    const int row = rowOf(chat, arrived->messageId);
    ASSERT_GE(row, 0);
    const TextBubble bubble(chat->rows()->row(row).item);
    EXPECT_TRUE(bubble.text().startsWith(whole.left(TextBubble::kMaxShownLength)));
    EXPECT_TRUE(bubble.text().endsWith(QStringLiteral("（全文共100001字，长按可复制全文）")))
        << bubble.text().right(40).toStdString();
    EXPECT_LT(bubble.text().size(), TextBubble::kMaxShownLength + 100);
    ASSERT_TRUE(chat->showMenuForRow(row));
    chat->rowMenu()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    EXPECT_LE(conversationRows::subTitleMessage(arrived).size(), conversationRows::kLineLength);

    ChatInputEdit *input = chat->chatToolBar()->inputTextView();
    input->setFocus();
    input->setText(QString(ChatInputEdit::kMaxLength, QChar(u'满')));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(input, Qt::Key_A);
    EXPECT_EQ(hudTexts().count(ChatInputEdit::limitNotice()), 1) << hudTexts().join(", ").toStdString();
    EXPECT_EQ(input->text().size(), ChatInputEdit::kMaxLength);
}

// What else a message carries shows only as far as a screen shows it, whatever the sender put
// there: a student's message posing as a robot menu (a title of 100,000 characters, 3,000
// choices), then a place of 100,000 characters under a name of 50,000, in the chat (its title,
// the bubbles) and on the conversation list. The store keeps the messages whole.
TEST_F(ChatHistoryTest, WhatAMessageCarriesShowsOnlyAsFarAsAScreenShows)
{
    const QString huge(100'000, QChar(u'长'));
    const QString name(50'000, QChar(u'名'));
    QJsonArray choices;
    for (int i = 1; i <= 3000; ++i)
        choices.append(QStringLiteral("第%1项").arg(i));
    const QJsonObject menu{{"choice", QJsonObject{{"title", huge}, {"list", choices}}}};
    devserver::ImRelay &relay = devserver::imRelay(*server);
    const QString menuId = relay.postMessage(
        {{"from", kStudent}, {"to", teacherAccount}, {"text", QStringLiteral("菜单")},
         {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}, {"type", 0},
                             {"em_robot_message", true}, {"msgtype", menu}}}});
    const QString place = relay.postMessage(
        {{"from", kStudent}, {"to", teacherAccount},
         {"bodies", QJsonArray{QJsonObject{{"type", 4}, {"lat", 39.9}, {"lng", 116.4},
                                           {"address", huge}}}},
         {"ext", QJsonObject{{"nickname", name}, {"type", 0}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return conversation()->loadAllMessages().size() == 2; }));
    const im::MessagePtr kept = conversation()->loadAllMessages().first();
    ASSERT_EQ(kept->messageId, menuId);

    const auto row = conversationRows::rowFor(conversation(), im::Client::shared().chatManager());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, name.left(chatExtension::kLineLength));
    EXPECT_EQ(conversationRows::subTitleMessage(kept), huge.left(chatExtension::kLineLength));

    ChatScreen *chat = openChat(row->profile);
    EXPECT_EQ(chat->title(), name.left(chatExtension::kLineLength));
    const int menuRow = rowOf(chat, menuId);
    ASSERT_GE(menuRow, 0);
    const TextBubble bubble(chat->rows()->row(menuRow).item);
    QStringList lines = bubble.text().split('\n');
    ASSERT_EQ(lines.size(), chatExtension::kMenuItems + 2) << lines.size();
    EXPECT_EQ(lines.takeFirst(), huge.left(chatExtension::kMenuTitleLength) + QStringLiteral("……"));
    EXPECT_EQ(lines.takeLast(), QStringLiteral("……（共3000项）"));
    EXPECT_EQ(lines.first(), QStringLiteral("第1项"));
    EXPECT_EQ(lines.last(), QStringLiteral("第%1项").arg(chatExtension::kMenuItems));
    EXPECT_EQ(bubble.targets().size(), chatExtension::kMenuItems);
    EXPECT_LE(bubble.text().size(), TextBubble::kMaxShownLength);
    const int placeRow = rowOf(chat, place);
    ASSERT_GE(placeRow, 0);
    EXPECT_EQ(chat->rows()->row(placeRow).item->address, huge.left(chatExtension::kLineLength));

    ASSERT_TRUE(kept->ext);
    const QVariantMap choice = kept->ext->value("msgtype").toMap().value("choice").toMap();
    EXPECT_EQ(choice.value("title").toString(), huge);
    EXPECT_EQ(choice.value("list").toList().size(), 3000);
}
