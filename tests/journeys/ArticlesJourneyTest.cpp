// The articles in the whole client, as a teacher goes through them: me tab → "我的文章" →
// "写文章" → a category → a title, a text and two pictures → "发表" → the new article in the
// list → its detail → praise → a comment, its count shown on return. And a saved article of ten
// pictures, edited: the limit holds and its pictures' delete buttons are in reach.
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

// A 120 × 80 picture of one colour. It goes to the image picker, so each chosen picture can be
// told apart by its colour.
QImage picture(const QColor &color)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

// Adds the two steps both tests repeat to the shared journey fixture: reaching the article list
// from the me tab, and choosing a paragraph kind in the editor.
class ArticlesJourney : public Journey
{
protected:
    // Me tab → "我的文章", once the demo teacher's consultancy certification (through: writing
    // is open) has been read.
    articles::ArticleListScreen *openMyArticles()
    {
        // settle lets the tab switch finish before the top screen is read.
        QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
        settle();
        auto *me = qobject_cast<mine::MeTabScreen *>(top());
        // This uses EXPECT rather than ASSERT because the helper returns a pointer, and gtest's
        // ASSERT only returns from void functions. A failure is reported by returning nullptr
        // instead.
        EXPECT_NE(me, nullptr);
        // The menu row is clicked only after the me screen reports "authed". A timeout returns
        // nullptr, which the caller's ASSERT_NE catches.
        if (!me || !kwtest::waitUntil([&] { return me->authType() == "authed"; }))
            return nullptr;
        click(me->menuRow(mine::MeTabScreen::Articles));
        return waitForTop<articles::ArticleListScreen>();
    }
    // "添加", then the paragraph kind.
    void chooseKind(articles::ArticleEditorScreen *editor, const QString &kind)
    {
        // The chooser's buttons are matched by text. If no text matches, nothing is clicked and
        // the caller's later wait fails.
        click(editor->addButton());
        ASSERT_NE(editor->chooser(), nullptr);
        for (auto *b : editor->chooser()->findChildren<QPushButton *>())
            if (b->text() == kind) {
                click(b);
                break;
            }
        settle();
    }
};

TEST_F(ArticlesJourney, ATeacherWritesAnArticleWithTwoPicturesThenPraisesAndCommentsOnIt)
{
    noPendingOrders();
    launchSignedIn();
    auto *list = openMyArticles();
    ASSERT_NE(list, nullptr);
    expectBarWithBack(list, "我的文章");
    EXPECT_FALSE(tabBarShown());
    // The server starts with three articles for the demo teacher; publishing must make four.
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 3; }));

    click(list->writeButton());
    settle();
    auto *choice = topAs<articles::CategoryChoiceScreen>();
    ASSERT_NE(choice, nullptr);
    expectBarWithBack(choice, "选择分类");
    // Three categories are listed. The one at index 1 is later reported as the new article's type
    // name.
    ASSERT_TRUE(kwtest::waitUntil([&] { return choice->rows().size() == 3; }));
    click(choice->rows().at(1));
    settle();
    auto *editor = topAs<articles::ArticleEditorScreen>();
    ASSERT_NE(editor, nullptr);
    expectBarWithBack(editor, "发表文章");

    type(editor->titleField(), "Spring walk");
    chooseKind(editor, "文字");
    // rows().last() is the paragraph row just added by choosing the text kind.
    auto *text = editor->rows().last()->textView();
    text->setFocus();
    kwtest::typeText(text, QStringLiteral("我们去公园写生"));
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::blue)}) {
        chooseKind(editor, "图片");
        // The pick is set before the album button is pressed, so the next pick returns this
        // coloured picture.
        platform::ImagePicker::injectNextPick(picture(color));
        auto alerts = platform::AlertController::visibleAlerts(window());
        ASSERT_FALSE(alerts.isEmpty());
        click(alerts.last()->button("从相册中选择"));
        // The paragraph count is taken before the pick, and the loop waits for it to grow by one
        // before adding the next picture.
        const int before = int(editor->paragraphs().size());
        ASSERT_TRUE(kwtest::waitUntil([&] { return editor->paragraphs().size() == before + 1; }));
    }
    click(editor->publishButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return top() == list; }));
    // Two uploads, one per picture, then a single save.
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('*', "/article/image/upload")).size(), 2);
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('*', "/article/save")).size(), 1);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 4; }));
    // The new article comes first in the list model, with the type name of the category chosen at
    // index 1.
    EXPECT_EQ(list->model()->row(0)->title, "Spring walk");
    EXPECT_EQ(list->model()->row(0)->typeName, "学习方法");

    // Its detail: praise it, then write a comment.
    QListView *rows = list->listView();
    // The click goes to the viewport, where the list view takes mouse input, at the centre of row
    // 0's rectangle.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(list->model()->index(0)).center());
    settle();
    auto *detail = topAs<articles::ArticleDetailScreen>();
    ASSERT_NE(detail, nullptr);
    expectBarWithBack(detail, "文章详情");
    EXPECT_EQ(detail->praiseCountLabel()->text(), "0");
    click(detail->praiseButton());
    // The count and checked state are read only after the praise button is enabled again.
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->praiseButton()->isEnabled(); }));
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
    // Publishing returns to the detail screen, whose comment count must then read 1.
    ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return top() == detail; }));
    EXPECT_EQ(detail->commentCountLabel()->text(), "1");

    const QJsonArray stored = devserver::storedArticles(server);
    const QJsonObject mine = stored.first().toObject();
    EXPECT_EQ(mine.value("title").toString(), "Spring walk");
    // Three content items: the text paragraph and the two pictures.
    EXPECT_EQ(mine.value("articleContent").toArray().size(), 3);
    EXPECT_EQ(mine.value("articleLike").toInt(), 1);
    EXPECT_EQ(mine.value("comments").toArray().first().toObject().value("commentContent").toString(), "画得真好");
}

TEST_F(ArticlesJourney, EditingASavedArticleOfTenPicturesKeepsTheLimitAndItsDeleteButtons)
{
    // A saved article of ten pictures: the marketplace gives them back as upload paths.
    noPendingOrders();
    // Ten image items and one text item make the eleven paragraphs the editor count checks below.
    QJsonArray content;
    for (int i = 0; i < 10; ++i)
        content.append(QJsonObject{{"type", "img"}, {"content", QStringLiteral("/article/upload/%1.jpg").arg(100 + i)}});
    content.append(QJsonObject{{"type", "text"}, {"content", QStringLiteral("十张照片记下的一学期")}});
    // toVariant().toString() turns a numeric or string user_id into text. The article then carries
    // the demo teacher's id and shows in that teacher's list.
    const QString teacherId = devserver::teacherRecord(server, kDemoPhone).value("user_id").toVariant().toString();
    devserver::setArticles(server, QJsonArray{QJsonObject{{"articleId", "31"},
                                                          {"title", QStringLiteral("一学期的照片")},
                                                          {"teacherId", teacherId},
                                                          {"articleTypeName", QStringLiteral("学习方法")},
                                                          {"articleLook", 0},
                                                          {"articleLike", 0},
                                                          {"articleContent", content}}});
    launchSignedIn();
    auto *list = openMyArticles();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 1; }));
    QListView *rows = list->listView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(list->model()->index(0)).center());
    auto *detail = waitForTop<articles::ArticleDetailScreen>();
    ASSERT_NE(detail, nullptr);
    // The detail's content has arrived before the edit action is used, so the editor can receive
    // all eleven paragraphs.
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->content().has_value(); }));

    // ··· → 编辑: the editor holds the ten, and "图片" refuses an eleventh.
    click(detail->moreButton());
    click(detail->menuItem("编辑"));
    auto *editor = waitForTop<articles::ArticleEditorScreen>();
    ASSERT_NE(editor, nullptr);
    expectBarWithBack(editor, "发表文章");
    ASSERT_EQ(editor->paragraphs().size(), 11);
    chooseKind(editor, "图片");
    // At ten pictures, choosing the picture kind shows a message instead of the photo sheet, which
    // the empty alert list confirms.
    EXPECT_TRUE(kwtest::waitUntil([&] { return showsMessage("图片最多添加10张"); }));
    EXPECT_TRUE(platform::AlertController::visibleAlerts(window()).isEmpty());

    // Every picture's ✕ lies in the window, and one of them takes its picture away.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !editor->rows().first()->pictureView()->pixmap().isNull(); }));
    // Each level of the layouts takes the pictures' sizes in its own turn of the event loop.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    settle();
    for (articles::ParagraphRow *row : editor->rows()) {
        QPushButton *x = row->deleteButton();
        // Maps each delete button's top-left into window coordinates. The checks require its whole
        // width to lie within columns 0 to width − 1.
        const QRect where(x->mapTo(window(), QPoint()), x->size());
        EXPECT_GE(where.left(), 0);
        EXPECT_LE(where.right(), window()->width() - 1);
    }
    // Index 3 is the fourth picture. Deletion asks first and removes the picture only after 确定.
    click(editor->rows().at(3)->deleteButton());
    platform::AlertController *ask = waitForAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->message(), "确定要删除么");
    click(ask->button("确定"));
    settle();
    // 9 = 10 − 1; the text paragraph is not counted as a picture.
    ASSERT_EQ(editor->pictureCount(), 9);

    // The tenth again goes in; the save carries ten pictures.
    chooseKind(editor, "图片");
    platform::ImagePicker::injectNextPick(picture(Qt::darkGreen));
    platform::AlertController *sheet = waitForAlert();
    ASSERT_NE(sheet, nullptr);
    click(sheet->button("从相册中选择"));
    // The count returns to 10, so the limit counts the pictures now present, not every picture
    // ever added.
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->pictureCount() == 10; }));
    click(editor->publishButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { settle(); return top() == list; }));
    int pictures = 0;
    for (const QJsonValue &p : devserver::storedArticles(server).first().toObject().value("articleContent").toArray())
        pictures += p.toObject().value("type").toString() == "img";
    EXPECT_EQ(pictures, 10);
}

}  // namespace journey
