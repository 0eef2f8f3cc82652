// The chat screen's history: the first page, older pages, a long history held a window at a
// time, time rows, the title, the row menu, and a message too long to show whole.
#include "ChatFixture.h"

#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ConversationRow.h"
#include "messaging/TextBubble.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"

#include <QClipboard>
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
