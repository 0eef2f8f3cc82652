// The articles in the whole client, as a teacher goes through them: me tab → "我的文章" →
// "写文章" → a category → a title, a text and two pictures → "发表" → the new article in the
// list → its detail → praise → a comment, its count shown on return.
#include "JourneyFixture.h"

#include "articles/ArticleDetailScreen.h"
#include "articles/ArticleEditorScreen.h"
#include "articles/ArticleListScreen.h"
#include "articles/AutoWidthLabel.h"
#include "articles/CategoryChoiceScreen.h"
#include "articles/CategoryRow.h"
#include "articles/CommentEditorScreen.h"
#include "articles/ParagraphRow.h"
#include "devserver/handlers/Articles.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"

#include <QListView>
#include <QPushButton>

namespace journey {

namespace {

QImage picture(const QColor &color)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

TEST_F(Journey, ATeacherWritesAnArticleWithTwoPicturesThenPraisesAndCommentsOnIt)
{
    noPendingOrders();
    launchSignedIn();
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = qobject_cast<mine::MeTabScreen *>(top());
    ASSERT_NE(me, nullptr);
    // The demo teacher's consultancy certification is through: writing is open.
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->authType() == "authed"; }, 10000));

    click(me->menuRow(mine::MeTabScreen::Articles));
    settle();
    auto *list = topAs<articles::ArticleListScreen>();
    ASSERT_NE(list, nullptr);
    expectBarWithBack(list, "我的文章");
    EXPECT_FALSE(tabBarShown());
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 3; }, 10000));

    click(list->writeButton());
    settle();
    auto *choice = topAs<articles::CategoryChoiceScreen>();
    ASSERT_NE(choice, nullptr);
    expectBarWithBack(choice, "选择分类");
    ASSERT_TRUE(kwtest::waitUntil([&] { return choice->rows().size() == 3; }, 10000));
    click(choice->rows().at(1));
    settle();
    auto *editor = topAs<articles::ArticleEditorScreen>();
    ASSERT_NE(editor, nullptr);
    expectBarWithBack(editor, "发表文章");

    type(editor->titleField(), "Spring walk");
    auto chooseKind = [&](const QString &kind) {
        click(editor->addButton());
        ASSERT_NE(editor->chooser(), nullptr);
        for (auto *b : editor->chooser()->findChildren<QPushButton *>())
            if (b->text() == kind) {
                click(b);
                break;
            }
        settle();
    };
    chooseKind("文字");
    auto *text = editor->rows().last()->textView();
    text->setFocus();
    kwtest::typeText(text, QStringLiteral("我们去公园写生"));
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::blue)}) {
        chooseKind("图片");
        platform::ImagePicker::injectNextPick(picture(color));
        auto alerts = platform::AlertController::visibleAlerts(window());
        ASSERT_FALSE(alerts.isEmpty());
        click(alerts.last()->button("从相册中选择"));
        const int before = int(editor->paragraphs().size());
        ASSERT_TRUE(kwtest::waitUntil([&] { return editor->paragraphs().size() == before + 1; }));
    }
    click(editor->publishButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return top() == list; }, 15000));
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('*', "/article/image/upload")).size(), 2);
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('*', "/article/save")).size(), 1);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 4; }, 10000));
    EXPECT_EQ(list->model()->row(0)->title, "Spring walk");
    EXPECT_EQ(list->model()->row(0)->typeName, "学习方法");

    // Its detail: praise it, then write a comment.
    QListView *rows = list->listView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(list->model()->index(0)).center());
    settle();
    auto *detail = topAs<articles::ArticleDetailScreen>();
    ASSERT_NE(detail, nullptr);
    expectBarWithBack(detail, "文章详情");
    EXPECT_EQ(detail->praiseCountLabel()->text(), "0");
    click(detail->praiseButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->praiseButton()->isEnabled(); }, 10000));
    EXPECT_EQ(detail->praiseCountLabel()->text(), "1");
    EXPECT_TRUE(detail->praiseButton()->isChecked());

    click(detail->commentField());
    settle();
    auto *comment = topAs<articles::CommentEditorScreen>();
    ASSERT_NE(comment, nullptr);
    expectBarWithBack(comment, "发表评论");
    comment->textView()->setFocus();
    kwtest::typeText(comment->textView(), QStringLiteral("画得真好"));
    click(comment->publishButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return top() == detail; }, 10000));
    EXPECT_EQ(detail->commentCountLabel()->text(), "1");

    const QJsonArray stored = devserver::storedArticles(server);
    const QJsonObject mine = stored.first().toObject();
    EXPECT_EQ(mine.value("title").toString(), "Spring walk");
    EXPECT_EQ(mine.value("articleContent").toArray().size(), 3);
    EXPECT_EQ(mine.value("articleLike").toInt(), 1);
    EXPECT_EQ(mine.value("comments").toArray().first().toObject().value("commentContent").toString(), "画得真好");
}

}  // namespace journey
