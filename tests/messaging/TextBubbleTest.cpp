// The text bubble: which links it finds, which character a tap hits, and what a tap on a link
// or on a robot's menu item sends up to the chat screen.
#include "messaging/ChatExtension.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageListView.h"
#include "messaging/TextBubble.h"
#include "messaging/TextLinks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <QDebug>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace messaging;

namespace {

// Builds a text message item (type 1) with the given content and sender flag. Its message gets a
// fresh id and carries `ext` as given; nullopt leaves it without one.
MessageItemPtr textItem(const QString &content, bool own = false,
                        std::optional<QVariantMap> ext = std::nullopt)
{
    auto item = std::make_shared<MessageItem>();
    item->type = 1;
    item->isSender = own;
    item->content = content;
    auto message = std::make_shared<im::Message>();
    message->messageId = im::Message::newMessageId();
    message->ext = std::move(ext);
    item->message = message;
    return item;
}

// The ext of a robot message carrying a menu. The title and items sit under "choice", and the
// bubble builds its text from them.
QVariantMap menuExt(const QString &title, const QStringList &items)
{
    return {{chatExtension::kRobotMessage, true},
            {chatExtension::kRobotMenu,
             QVariantMap{{"choice", QVariantMap{{"title", title},
                                                {"list", QVariant(items)}}}}}};
}

// The point (bubble coordinates) over the middle of character `index`, laid out as the bubble
// lays out its text.
QPoint pointOver(const TextBubble &bubble, qsizetype index)
{
    const QRect label = Bubble::contentFrame(bubble.sizeThatFits(), bubble.isSender());
    QString text = bubble.text();
    // Each newline becomes a line separator so that it ends a line inside this single layout.
    text.replace('\n', QChar::LineSeparator);
    QTextLayout layout(text, TextBubble::fontFor(text));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Lines are laid at the label's width and stacked, each starting where the previous one's
    // height ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // x is the midpoint of the cursor positions before and after the character, y the middle of
    // its line, both moved by the label's origin. For cursors at 10 and 24, x is label.x() + 17.
    const QTextLine line = layout.lineForTextPosition(int(index));
    const double left = line.cursorToX(int(index));
    const double right = line.cursorToX(int(index) + 1);
    return QPoint(label.x() + int((left + right) / 2), label.y() + int(line.y() + line.height() / 2));
}

}  // namespace

TEST(TextLinks, FindsHttpHttpsAndWwwAddresses)
{
    struct Case {
        const char *name;
        QString text;
        QStringList found;  // the addresses as they stand in the text
        QStringList urls;
    };
    const QList<Case> cases = {
        {"http in a sentence", "see http://a.com/x. ok", {"http://a.com/x"}, {"http://a.com/x"}},
        {"https with a query", "https://b.cn/p?q=1&r=2", {"https://b.cn/p?q=1&r=2"},
         {"https://b.cn/p?q=1&r=2"}},
        {"www opens as http", "去www.example.com/notes看", {"www.example.com/notes"},
         {"http://www.example.com/notes"}},
        {"ends at Chinese text", "资料https://x.cn/a中文", {"https://x.cn/a"}, {"https://x.cn/a"}},
        {"balanced brackets stay", "(https://w.org/Foo_(bar))", {"https://w.org/Foo_(bar)"},
         {"https://w.org/Foo_(bar)"}},
        {"two links", "http://a.b and www.c.d", {"http://a.b", "www.c.d"},
         {"http://a.b", "http://www.c.d"}},
        {"scheme alone", "http:// and www.", {}, {}},
        {"www inside a word", "awww.x.com", {}, {}},
        {"other schemes", "ftp://a.b file:///etc/passwd mailto:a@b.c", {}, {}},
        {"plain text", "明天上课", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<textLinks::Link> links = textLinks::find(c.text);
        QStringList found;
        QStringList urls;
        // `found` is the text's own span for each link, and `urls` the address it opens.
        for (const textLinks::Link &l : links) {
            found << c.text.mid(l.start, l.length);
            urls << l.url.toString();
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(urls, c.urls);
    }
}

TEST(TextBubble, CharacterUnderATap)
{
    // Indices: 0 is 看, 1 a space, 2 to 12 the 11 characters of the link, 13 a space and 14 吧.
    TextBubble bubble(textItem(QStringLiteral("看 www.abc.com 吧"), true));
    ASSERT_EQ(bubble.targets().size(), 1);
    const TextBubble::Target link = bubble.targets().first();
    EXPECT_EQ(link.start, 2);
    EXPECT_EQ(link.length, 11);

    // These are the first character, the link's first, second and last characters, and the last
    // character.
    for (qsizetype i : {qsizetype(0), qsizetype(2), qsizetype(3), qsizetype(12), qsizetype(14)}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bubble.characterIndexAtPoint(pointOver(bubble, i)), i);
    }
    const QRect label = Bubble::contentFrame(bubble.sizeThatFits(), true);
    const QSize size = bubble.sizeThatFits();
    // Points in the margin, past the bubble's right edge and on its bottom pixel row all hit no
    // character.
    EXPECT_EQ(bubble.characterIndexAtPoint(QPoint(label.left() - 2, label.center().y())), -1)
        << "the margin around the text";
    EXPECT_EQ(bubble.characterIndexAtPoint(QPoint(size.width() + 3, label.center().y())), -1)
        << "outside the bubble";
    EXPECT_EQ(bubble.characterIndexAtPoint(QPoint(label.center().x(), size.height() - 1)), -1)
        << "below the last line";

    // The first character of the link counts as the link (a tap there opens it).
    EXPECT_EQ(bubble.targetAt(2), 0);
    // 12 is the link's last character (2 + 11 − 1). 13, just past it, and -1, no character, map to
    // no target.
    EXPECT_EQ(bubble.targetAt(12), 0);
    EXPECT_EQ(bubble.targetAt(1), -1);
    EXPECT_EQ(bubble.targetAt(13), -1);
    EXPECT_EQ(bubble.targetAt(-1), -1);
}

// Direction controls another party put in a text (overrides, embeddings, isolates) reorder
// nothing: the characters stand in the order they were written, left to right, and the bubble
// is as wide as the text without them.
TEST(TextBubble, DirectionControlsInATextReorderNothing)
{
    const QString plain = QStringLiteral("abcdefgh123");
    // SCOPED_TRACE shows each control as its code point number.
    for (const char16_t control : {u'\u202E', u'\u202D', u'\u202B', u'\u2067', u'\u2068'}) {
        SCOPED_TRACE(int(control));
        QString text = plain;
        // The control goes between "ab" and "cdefgh123".
        text.insert(2, QChar(control));
        TextBubble bubble(textItem(text));
        EXPECT_EQ(bubble.text(), text) << "the text itself is kept";
        EXPECT_EQ(bubble.sizeThatFits(), TextBubble(textItem(plain)).sizeThatFits());
        // Swept from left to right, the characters under the finger come in the text's order.
        const QRect label = Bubble::contentFrame(bubble.sizeThatFits(), bubble.isSender());
        // The sweep records an index only when it differs from the one before and is not a miss.
        // hits is therefore the characters in the order x meets them.
        qsizetype last = -1;
        QList<qsizetype> hits;
        for (int x = label.left(); x <= label.right(); ++x) {
            const qsizetype at = bubble.characterIndexAtPoint(QPoint(x, label.center().y()));
            if (at < 0 || at == last)
                continue;
            hits.append(at);
            last = at;
        }
        // The control may take no width and never be hit, so only the plain text's 11 characters
        // are required.
        ASSERT_GE(hits.size(), plain.size());
        EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end())) << QDebug::toString(hits).toStdString();
    }
}

TEST(TextBubble, RobotMenuItemsAreFoundOnTheirOwnLines)
{
    // "课程" stands in the title too; a one-character item "A" as well.
    const QVariantMap ext = menuExt(QStringLiteral("课程问题 A"),
                                    {QStringLiteral("课程"), QStringLiteral("A"),
                                     QStringLiteral("课程")});
    MessageItemPtr item = textItem(QStringLiteral("ignored"), false, ext);
    TextBubble bubble(item);
    // The title and each item go on a line of their own. "课程问题 A" takes indices 0–5 and a newline
    // sits at 6. The items follow: 课程 at 7–8, A at 10 and the second 课程 at 12–13, with newlines at
    // 9 and 11.
    EXPECT_EQ(bubble.text(), "课程问题 A\n课程\nA\n课程");
    EXPECT_EQ(item->content, bubble.text()) << "the menu's text becomes the content";
    ASSERT_EQ(bubble.targets().size(), 3);
    EXPECT_EQ(bubble.targets()[0].start, 7);
    EXPECT_EQ(bubble.targets()[1].start, 10);
    EXPECT_EQ(bubble.targets()[2].start, 12) << "a repeated item gets its own line";
    for (const TextBubble::Target &t : bubble.targets())
        EXPECT_FALSE(t.isLink);

    const std::optional<RowEvent> one = bubble.tap(pointOver(bubble, 10));
    ASSERT_TRUE(one) << "a one-character item can be hit";
    EXPECT_EQ(one->name, rowEvents::kMenuTap);
    EXPECT_EQ(one->text, "A");
    EXPECT_FALSE(bubble.tap(pointOver(bubble, 0))) << "the title is not an item";
    // Index 5 is the title's own "A". Matching text alone does not make it an item.
    EXPECT_FALSE(bubble.tap(pointOver(bubble, 5))) << "nor its \"A\"";
    // Given the same ext, an item whose content is "x" measures as tall as this bubble, so the
    // menu decides the height.
    EXPECT_DOUBLE_EQ(TextBubble::heightFor(*textItem("x", false, ext)),
                     bubble.sizeThatFits().height())
        << "the class height measures the menu's text";
}

namespace {

// Collects each RowEvent routed to it, so the test can count and inspect what the list sends up.
class BubbleScreen final : public QWidget, public RowEventHandler
{
public:
    QList<RowEvent> events;
    void routeEvent(const RowEvent &event) override { events.append(event); }
};

}  // namespace

TEST(TextBubble, LinkAndMenuTapsInTheListReachTheScreen)
{
    BubbleScreen screen;
    screen.resize(375, 667);
    auto *list = new MessageListView(&screen);
    list->setGeometry(screen.rect());
    auto *model = new MessageListModel(list);
    list->setModel(model);
    // The link spans indices 0–23, 24 is a space and 25 is 见.
    MessageItemPtr link = textItem(QStringLiteral("https://kz.example.com/a 见"));
    // The text becomes "请选择：\n课程预约\n费用": the title at 0–3, the first item at 5–8 and the second at
    // 10–11.
    MessageItemPtr menu = textItem(QString(), false,
                                   menuExt(QStringLiteral("请选择："),
                                           {QStringLiteral("课程预约"), QStringLiteral("费用")}));
    model->setRows({ChatRow::message(link), ChatRow::message(menu)});
    screen.show();
    // The items are laid out now, so bubbleRect gives real positions before any tap.
    list->doItemsLayout();

    // A separate bubble over the same item gives the point, moved into viewport coordinates by the
    // row's bubble rectangle. The pressed index is read between press and release, and must be -1
    // again after the release.
    auto tapAt = [&](int row, qsizetype index) {
        const TextBubble bubble(model->row(row).item);
        const QPoint p = list->bubbleRect(row).topLeft() + pointOver(bubble, index);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, p);
        const bool grayWhilePressed = list->pressedIndex(row) == index;
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(list->pressedIndex(row), -1) << "no target stays gray";
        return grayWhilePressed;
    };

    EXPECT_TRUE(tapAt(0, 0));
    ASSERT_EQ(screen.events.size(), 1);
    EXPECT_EQ(screen.events[0].name, rowEvents::kTextUrlTap);
    EXPECT_EQ(screen.events[0].url, QUrl("https://kz.example.com/a"));
    EXPECT_EQ(screen.events[0].message, link);

    // Index 25 is 见, outside the link.
    EXPECT_FALSE(tapAt(0, 25)) << "plain text is no target";
    EXPECT_EQ(screen.events.size(), 1) << "a tap on plain text sends nothing";

    // 6 lies inside "课程预约" and 11 is the last character of "费用".
    tapAt(1, 6);
    ASSERT_EQ(screen.events.size(), 2);
    EXPECT_EQ(screen.events[1].name, rowEvents::kMenuTap);
    EXPECT_EQ(screen.events[1].text, "课程预约");
    tapAt(1, 11);
    ASSERT_EQ(screen.events.size(), 3);
    EXPECT_EQ(screen.events[2].text, "费用");
}

// The layouts kept for bubbles painted lately hold a bounded amount of memory, also when a long
// chat of short messages is paged through (each message laid out once).
TEST(TextBubble, TheLayoutsKeptForRepaintsHoldABoundedAmountOfMemory)
{
    // mallinfo2's uordblks is the number of bytes glibc holds in allocated heap chunks.
    const auto heldMb = [] { return double(mallinfo2().uordblks) / (1024 * 1024); };
    // One first call lets one-time font allocations happen before the baseline is taken.
    TextBubble::heightFor(*textItem(QStringLiteral("你好")));  // the fonts, once
    const double before = heldMb();
    // Each of the 15000 texts is distinct, so none can reuse another's layout; the growth must
    // stay under 8 MB.
    for (int i = 0; i < 15000; ++i)
        TextBubble::heightFor(*textItem(QStringLiteral("第 %1 条消息 hello").arg(i)));
    EXPECT_LT(heldMb() - before, 8.0);
}

TEST(TextBubbleFont, TheColourEmojiFontIsNamedOnlyForTextThatMayHoldAnEmoji)
{
    struct Case {
        const char *name;
        QString text;
        bool emoji;
    };
    const QList<Case> cases = {
        {"Chinese, digits and Latin", QStringLiteral("第 12 条消息 hello, ok?"), false},
        {"empty", QString(), false},
        {"ellipsis and dash stay plain", QStringLiteral("稍等…—"), false},
        {"a pictograph", QStringLiteral("好的😀"), true},
        {"a heart with its variation selector", QStringLiteral("x\u2764\uFE0F"), true},
        {"a keycap", QStringLiteral("1\uFE0F\u20E3"), true},
        {"a dingbat", QStringLiteral("\u270C"), true},
        {"a flag", QStringLiteral("\U0001F1E8\U0001F1F3"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextBubble::mayHoldEmoji(c.text), c.emoji);
        // The emoji font family is in the font's families exactly when mayHoldEmoji says the text
        // may hold one.
        EXPECT_EQ(TextBubble::fontFor(c.text).families().contains("Noto Color Emoji"), c.emoji);
    }
}

TEST(MessageListModelHeights, ARowsHeightIsMeasuredOnceAndAgainAfterItsItemChanges)
{
    MessageListModel model;
    MessageItemPtr item = textItem(QStringLiteral("短"));
    // A time row sits first, so the message is row 1.
    model.setRows({ChatRow::timeRow("10:00"), ChatRow::message(item)});
    const QModelIndex row = model.index(1);
    const int shortHeight = row.data(MessageListModel::RowHeightRole).toInt();
    // 400 copies of one character make a text far longer than "短".
    item->content = QString(400, QChar(0x6587));
    // Still the measured height: the view asks again and again and nothing said it changed.
    EXPECT_EQ(row.data(MessageListModel::RowHeightRole).toInt(), shortHeight);
    model.itemChanged(1);
    // itemChanged drops the kept height, and the next query measures the long text.
    EXPECT_GT(row.data(MessageListModel::RowHeightRole).toInt(), shortHeight * 3);
    // A replaced item is measured afresh, back to the short height.
    model.replaceItem(1, textItem(QStringLiteral("短")));
    EXPECT_EQ(row.data(MessageListModel::RowHeightRole).toInt(), shortHeight);
}
