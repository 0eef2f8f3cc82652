// Writing an article against the stand-in: the category choice, the title and text limits
// (never cutting an emoji), the checks before sending, ten pictures at most, paragraphs told
// apart by identity, and "发表": every picture uploaded, then exactly one save, a failed upload
// sending nothing and leaving only its own picture to upload again.
#include "ArticlesFixture.h"

#include "articles/ArticleEditorScreen.h"
#include "articles/ArticleListScreen.h"
#include "articles/CategoryChoiceScreen.h"
#include "articles/CategoryRow.h"
#include "articles/ParagraphRow.h"
#include "devserver/Multipart.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "support/UploadFailures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>

using articles::ArticleEditorScreen;
using articles::ParagraphRef;

namespace {

// Builds a solid 60 × 40 image of one colour, so a handler can tell pictures apart by sampling a
// single pixel, as the upload route below does at (5, 5).
QImage picture(const QColor &color)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// This emoji lies outside the Basic Multilingual Plane, so a QString holds it as two UTF-16 code
// units; placed right at a limit, a cut by length alone would keep half of it.
const QString kEmoji = QStringLiteral("😀");

}  // namespace

class ArticleEditorTest : public ArticlesTest
{
public:
    // Starts a new article in the given category, which defaults to "2". The screen goes into
    // `editor`, so every helper below acts on the newest editor.
    ArticleEditorScreen *openEditor(const QString &category = QStringLiteral("2"))
    {
        editor = new ArticleEditorScreen;
        editor->setArticleCategoryId(category);
        show(editor);
        return editor;
    }
    // Taps 添加 and then the chooser button whose text equals `kind`; if several match, the last one
    // wins.
    void choose(const QString &kind)
    {
        click(editor->addButton());
        // A failed ASSERT here returns only from this helper, not from the test that called it.
        ASSERT_NE(editor->chooser(), nullptr);
        QPushButton *button = nullptr;
        for (auto *b : editor->chooser()->findChildren<QPushButton *>())
            if (b->text() == kind)
                button = b;
        click(button);
        // Pending deletions are run so the closed chooser is gone before the next step looks at
        // the screen.
        kwtest::flushDeletes();
    }
    void addText(const QString &text)
    {
        choose(QStringLiteral("文字"));
        // The new paragraph's row is taken to be the last one, so this helper always appends.
        articles::ParagraphRow *row = editor->rows().last();
        row->textView()->setText(text);
        // Setting the text alone leaves the paragraph unchanged; storeText is what writes the
        // typed text into it.
        row->storeText();
    }
    void addPicture(const QColor &color)
    {
        // The count is taken before choosing, because the picture arrives asynchronously and the
        // wait below compares against it.
        const int before = int(editor->paragraphs().size());
        choose(QStringLiteral("图片"));
        // The image is injected before the sheet is tapped, so the picker hands it back as soon as
        // 从相册中选择 asks for one.
        platform::ImagePicker::injectNextPick(picture(color));
        tapAlert(QStringLiteral("从相册中选择"));
        ASSERT_TRUE(kwtest::waitUntil([&] { return editor->paragraphs().size() == before + 1; }));
    }
    void publish()
    {
        click(editor->publishButton());
    }
    bool waitIdle()
    {
        // Returns false if sending has not stopped by the end of the wait; callers assert on the
        // result.
        return kwtest::waitUntil([this] { return !editor->isSending(); });
    }
    // The editor of a saved article of these paragraphs.
    ArticleEditorScreen *editSaved(const QVariantList &paragraphs)
    {
        // An article id of "1" puts the editor in editing mode, and the paragraphs are read the
        // way paragraphs from the server are read.
        articles::ArticleContent content;
        content.articleId = "1";
        content.title = "旧文章";
        content.paragraphs = articles::api::readParagraphs(paragraphs);
        editor = new ArticleEditorScreen;
        editor->setArticleContent(content);
        show(editor);
        return editor;
    }
    // Articles sit behind the editor so that a save returns to the list.
    void withListBelow()
    {
        // The list is shown first and the editor pushed above it, so after a save the list is on
        // top again.
        auto *list = new articles::ArticleListScreen;
        list->setAutoType("authed");
        show(list);
        editor = new ArticleEditorScreen;
        editor->setArticleCategoryId("2");
        push(editor);
    }

    // The screen under test. It is null until a helper opens one, and each helper replaces it.
    ArticleEditorScreen *editor = nullptr;
};

TEST_F(ArticleEditorTest, CategoryChoiceShowsThreeThenAllAndHandsTheIdOver)
{
    // The number of categories served, the number of rows shown at first, and whether the "more"
    // button shows.
    struct Case {
        int count;
        int rows;
        bool more;
    };
    // Five categories give three rows and a "more" button that reveals all five. Three give three
    // rows, one gives one, and zero gives none, which skips the tap below.
    const Case cases[] = {{5, 3, true}, {3, 3, false}, {1, 1, false}, {0, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QJsonArray categories;
        // Only the first category's goodId is the number 7; the others are strings. Expecting "7"
        // afterwards checks that a numeric id reaches the editor as text.
        for (int i = 0; i < c.count; ++i)
            categories.append(QJsonObject{{"goodId", i == 0 ? QJsonValue(7) : QJsonValue(QString::number(i))},
                                          {"goodName", QStringLiteral("分类%1").arg(i)}});
        devserver::setArticleCategories(server, categories);
        // Clearing the requests leaves requestsTo with only this case's request.
        server.clearRequests();
        auto *choice = new articles::CategoryChoiceScreen;
        show(choice);
        ASSERT_TRUE(server.waitForRequest(cms("/article/category")));
        // Not asserted, because with zero categories the count is already met before the reply
        // arrives.
        kwtest::waitUntil([&] { return choice->categories().size() == c.count; });
        // Lets the rows that are built once the categories arrive be laid out before they are
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(requestsTo("/article/category").last().jsonObject().value("data").toString(), userId);
        EXPECT_EQ(choice->rows().size(), c.rows);
        EXPECT_EQ(choice->moreButton()->isVisibleTo(choice), c.more);
        if (c.more) {
            click(choice->moreButton());
            EXPECT_EQ(choice->rows().size(), c.count);
            EXPECT_FALSE(choice->moreButton()->isVisibleTo(choice));
        }
        if (c.rows == 0)
            continue;
        // Tapping the first row pushes the editor; settleStack lets the push finish before the top
        // screen is read.
        QTest::mouseClick(choice->rows().first(), Qt::LeftButton);
        settleStack();
        auto *next = qobject_cast<ArticleEditorScreen *>(nav->topViewController());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->articleCategoryId(), "7");
        // An editor opened from a category is writing a new article, not editing a saved one.
        EXPECT_FALSE(next->isEditing());
    }
}

TEST_F(ArticleEditorTest, TitleAndTextLimitsNeverSplitAnEmoji)
{
    openEditor();
    QLineEdit *title = editor->titleField();
    struct TitleCase {
        QString typed;
        QString kept;
    };
    // Twenty characters are kept whole and twenty-five are cut to twenty. Nineteen characters plus
    // the emoji make 21 code units, and the emoji is dropped whole, leaving nineteen.
    const TitleCase titles[] = {
        {QString(20, QChar('a')), QString(20, QChar('a'))},
        {QString(25, QChar('b')), QString(20, QChar('b'))},
        {QString(19, QChar('c')) + kEmoji, QString(19, QChar('c'))},
    };
    for (const TitleCase &t : titles) {
        SCOPED_TRACE(t.typed.toStdString());
        title->clear();
        title->setFocus();
        // insert goes through the line edit's editing path, as typing does, rather than replacing
        // the text outright.
        title->insert(t.typed);
        EXPECT_EQ(title->text(), t.kept);
    }

    // The text allowance counts the article's other paragraphs: 20000 over the article.
    addText(QString(15000, QChar('x')));
    addText(QString(4000, QChar('y')));
    const auto rows = editor->rows();
    ASSERT_EQ(rows.size(), 2);
    // Each row's allowance is 20000 less the other paragraphs: 20000 − 4000 = 16000 for the first
    // row and 20000 − 15000 = 5000 for the second.
    EXPECT_EQ(rows[0]->leftNumOfText(), 16000);
    EXPECT_EQ(rows[1]->leftNumOfText(), 5000);
    // 4999 characters plus the emoji come to 5001 code units, one over the allowance. The HUD
    // appears and the emoji is removed whole.
    rows[1]->textView()->setText(QString(4999, QChar('y')) + kEmoji);
    ASSERT_TRUE(waitForHud(QStringLiteral("文章长度限制为20000字")));
    EXPECT_EQ(rows[1]->textView()->text(), QString(4999, QChar('y')));
    // Exactly 16000 matches the first row's allowance, so nothing is cut.
    rows[0]->textView()->setText(QString(16000, QChar('x')));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows[0]->textView()->text().length(), 16000);
}

TEST_F(ArticleEditorTest, ChecksBeforeSendingStopEverythingWithTheirMessage)
{
    struct Case {
        const char *name;
        QString title;
        // Builds each case's paragraphs on the test's current editor.
        std::function<void(ArticleEditorTest *)> paragraphs;
        QString message;
    };
    // The cases follow the order of the checks: title first, then whether any paragraph exists,
    // then empty text paragraphs.
    const Case cases[] = {
        {"no title", "", [](ArticleEditorTest *t) { t->addText("内容"); }, "请填写标题"},
        {"no paragraph", "标题", [](ArticleEditorTest *) {}, "内容不能为空"},
        {"an empty text paragraph", "标题", [](ArticleEditorTest *t) { t->addText(""); }, "段落不能为空"},
        // A paragraph the teacher typed into and then cleared is empty, not its old text.
        {"a cleared paragraph", "标题",
         [](ArticleEditorTest *t) {
             // addText stores "旧的内容" first, so the paragraph really held text before it was
             // cleared.
             t->addText("旧的内容");
             auto *text = t->editor->rows().last()->textView();
             text->setFocus();
             text->setText(QString());
             // Moving focus away from the cleared text view ends its editing. The check that
             // follows must see the emptied text, not the stored old text.
             t->editor->titleField()->setFocus();
             QCoreApplication::processEvents();
         },
         "段落不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh editor, so paragraphs from one case never reach the next.
        openEditor();
        editor->titleField()->setText(c.title);
        c.paragraphs(this);
        publish();
        EXPECT_TRUE(waitForHud(c.message));
        // A stopped check leaves the editor ready to publish again: not sending, and the button
        // enabled.
        EXPECT_FALSE(editor->isSending());
        EXPECT_TRUE(editor->publishButton()->isEnabled());
    }
    // These are checked once after all cases, because none of the four may send an upload or a
    // save or record the completion event.
    EXPECT_TRUE(requestsTo("/article/save").isEmpty());
    EXPECT_TRUE(requestsTo("/article/image/upload").isEmpty());
    EXPECT_FALSE(events().contains("fabiaowenzhang_wancheng_click"));
}

TEST_F(ArticleEditorTest, TenPicturesAtMostButEachCanBeReplaced)
{
    openEditor();
    // Ten pictures with distinct hues, from 0 to 270 in steps of 30.
    for (int i = 0; i < 10; ++i)
        addPicture(QColor::fromHsv(i * 30, 200, 200));
    EXPECT_EQ(editor->pictureCount(), 10);
    choose(QStringLiteral("图片"));
    EXPECT_TRUE(waitForHud(QStringLiteral("图片最多添加10张")));
    // At the limit, the HUD is shown in place of the picture sheet, so no alert opens.
    EXPECT_EQ(alert(), nullptr);

    // Tapping a picture offers the sheet again and replaces that picture only.
    const ParagraphRef third = editor->paragraphs().at(2);
    QTest::mouseClick(editor->rows().at(2)->pictureView(), Qt::LeftButton);
    platform::ImagePicker::injectNextPick(picture(Qt::black));
    tapAlert(QStringLiteral("从相册中选择"));
    // The replacement arrives asynchronously, so the test waits for the held paragraph's pixel to
    // turn black.
    ASSERT_TRUE(kwtest::waitUntil([&] { return third->picture.pixelColor(0, 0) == QColor(Qt::black); }));
    // Still ten paragraphs: the picture was replaced, not added.
    EXPECT_EQ(editor->paragraphs().size(), 10);

    // Without a camera "拍照" explains itself.
    QTest::mouseClick(editor->rows().at(0)->pictureView(), Qt::LeftButton);
    // The test environment has no camera, so 拍照 opens an explanatory alert, which 我知道了 dismisses.
    tapAlert(QStringLiteral("拍照"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "亲，照相功能要真机测试才行哦");
    tapAlert(QStringLiteral("我知道了"));
}

TEST_F(ArticleEditorTest, EveryPictureTheArticleHoldsCountsTowardsTheTen)
{
    // A saved article of ten pictures, whatever their addresses look like: paths of the upload
    // server (as a saved article brings them back), full addresses, image-server paths.
    const QStringList addresses = {"/article/upload/100.jpg", "/article/upload/101.jpg",
                                   "http://example.invalid/2.png", "https://example.invalid/3.png",
                                   "$/article/demo/4.png", "/article/upload/105.jpg",
                                   "/article/upload/106.jpg", "/article/upload/107.jpg",
                                   "/article/upload/108.jpg", "/article/upload/109.jpg"};
    // Ten picture paragraphs and one text paragraph make eleven paragraphs, but only ten pictures;
    // text does not count towards the limit.
    QVariantList paragraphs;
    for (const QString &address : addresses)
        paragraphs.append(QVariantMap{{"type", "img"}, {"content", address}});
    paragraphs.append(QVariantMap{{"type", "text"}, {"content", "结尾"}});
    editSaved(paragraphs);
    EXPECT_EQ(editor->pictureCount(), 10);
    choose(QStringLiteral("图片"));
    EXPECT_TRUE(waitForHud(QStringLiteral("图片最多添加10张")));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(editor->paragraphs().size(), 11);

    // One deleted, the next one goes in, and that is the tenth again.
    click(editor->rows().at(0)->deleteButton());
    tapAlert(QStringLiteral("确定"));
    kwtest::flushDeletes();
    EXPECT_EQ(editor->pictureCount(), 9);
    addPicture(Qt::red);
    EXPECT_EQ(editor->pictureCount(), 10);
}

TEST_F(ArticleEditorTest, EditingAnArticleKeepsItsRowsInsideTheWindow)
{
    // Saved pictures come from the image server at their own size (640 × 360 here), wider than
    // the window: they fill their rows, and the rows stay inside the window.
    QVariantList paragraphs;
    for (int i = 0; i < 3; ++i)
        paragraphs.append(QVariantMap{{"type", "img"}, {"content", QStringLiteral("/article/upload/%1.jpg").arg(200 + i)}});
    paragraphs.append(QVariantMap{{"type", "text"}, {"content", "文字段落"}});
    editSaved(paragraphs);
    // Saved pictures are fetched asynchronously, so the layout is checked only once all three
    // pixmaps are set.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (editor->rows().at(i)->pictureView()->pixmap().isNull())
                return false;
        return true;
    }));
    // Each level of the layouts takes the pictures' sizes in its own turn of the event loop.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    settleStack();
    const QRect shown = window.rect();
    for (articles::ParagraphRow *row : editor->rows()) {
        SCOPED_TRACE(row->paragraph()->content.toStdString());
        // Maps the delete button's top-left corner into window coordinates, so it can be compared
        // with the window's own rectangle.
        const QRect button(row->deleteButton()->mapTo(&window, QPoint()), row->deleteButton()->size());
        // Across the window (the rows below it are reached by scrolling).
        EXPECT_GE(button.left(), 0);
        EXPECT_LE(button.right(), shown.right());
        if (QLabel *picture = row->pictureView()) {
            // Each picture is exactly 30 pixels narrower than the window, whatever its own width
            // of 640.
            EXPECT_EQ(picture->width(), shown.width() - 30);
            // The picture fills its row: the drawn view shows it to the edges.
            const QImage drawn = picture->grab().toImage();
            // Samples two opposite corners one pixel inside. A colour that is neither the style
            // background nor white means the picture reaches its edges.
            for (const QPoint at : {QPoint(1, 1), QPoint(drawn.width() - 2, drawn.height() - 2)}) {
                const QColor c = drawn.pixelColor(at);
                EXPECT_NE(c, foundation::style::background());
                EXPECT_NE(c, QColor(Qt::white));
            }
        }
    }
    // "添加" spans the window with its title in view.
    QPushButton *add = editor->addButton();
    EXPECT_EQ(add->text(), "添加");
    // The add button has the window's full width.
    EXPECT_EQ(add->width(), shown.width());

    // A picture is deleted while editing as while writing.
    const ParagraphRef second = editor->paragraphs().at(1);
    QTest::mouseClick(editor->rows().at(1)->deleteButton(), Qt::LeftButton);
    tapAlert(QStringLiteral("确定"));
    kwtest::flushDeletes();
    EXPECT_EQ(editor->paragraphs().size(), 3);
    EXPECT_FALSE(editor->paragraphs().contains(second));
}

TEST_F(ArticleEditorTest, ParagraphsAreDeletedByIdentityAfterAsking)
{
    openEditor();
    // Both paragraphs have equal content, so deleting by content could remove the wrong one. Only
    // identity tells them apart.
    addText("一样的内容");
    addText("一样的内容");
    const ParagraphRef first = editor->paragraphs().at(0);
    click(editor->rows().at(1)->deleteButton());
    // 取消 keeps both paragraphs; only 确定 deletes.
    tapAlert(QStringLiteral("取消"));
    EXPECT_EQ(editor->paragraphs().size(), 2);
    click(editor->rows().at(1)->deleteButton());
    tapAlert(QStringLiteral("确定"));
    ASSERT_EQ(editor->paragraphs().size(), 1);
    // The remaining paragraph is the first one by identity, not just one with equal text.
    EXPECT_EQ(editor->paragraphs().first(), first);
    // The allowance no longer leaves out the equal paragraph that was deleted.
    EXPECT_EQ(editor->rows().first()->leftNumOfText(), 20000);
}

TEST_F(ArticleEditorTest, PublishUploadsEveryPictureThenSavesOnceAndReturnsToTheList)
{
    // The list starts empty, so the single row shown after the save is the new article.
    giveArticles(0);
    withListBelow();
    editor->titleField()->setText("春天的作文课");
    addText("第一段");
    addPicture(Qt::red);
    addPicture(Qt::blue);
    publish();
    // Publishing disables the button straight away, before any upload has answered.
    EXPECT_FALSE(editor->publishButton()->isEnabled());
    EXPECT_TRUE(editor->isSending());
    // A second tap while the batch runs sends nothing more.
    QTest::mouseClick(editor->publishButton(), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([this] { return top() == "KWArticleListViewController"; }));

    const auto uploads = requestsTo("/article/image/upload");
    ASSERT_EQ(uploads.size(), 2);
    // Each upload is a multipart form. Its file part is named articleImage.png, yet its bytes
    // start with the JPEG marker, and it also carries the teacher id and a non-empty token.
    for (const auto &u : uploads) {
        const auto parts = devserver::formParts(u);
        ASSERT_NE(devserver::findPart(parts, "articleImage"), nullptr);
        EXPECT_EQ(devserver::findPart(parts, "articleImage")->fileName, "articleImage.png");
        EXPECT_EQ(QString::fromUtf8(devserver::findPart(parts, "teacher_id")->value), userId);
        EXPECT_FALSE(devserver::findPart(parts, "token")->value.isEmpty());
        EXPECT_TRUE(devserver::findPart(parts, "articleImage")->value.startsWith("\xff\xd8"));  // JPEG
    }
    ASSERT_EQ(requestsTo("/article/save").size(), 1);
    const QJsonObject saved = lastData("/article/save");
    // A new article is saved with an empty articleId and with the category "2" that withListBelow
    // set.
    EXPECT_EQ(saved.value("articleId").toString(), "");
    EXPECT_EQ(saved.value("articleTypeId").toString(), "2");
    EXPECT_EQ(saved.value("teacherId").toString(), userId);
    EXPECT_EQ(saved.value("title").toString(), "春天的作文课");
    const QJsonArray content = saved.value("articleContent").toArray();
    // Paragraphs keep their order: the text first, then the two pictures, each replaced by its
    // upload path.
    ASSERT_EQ(content.size(), 3);
    EXPECT_EQ(content[0].toObject().value("content").toString(), "第一段");
    EXPECT_FALSE(content[0].toObject().value("timeStamp").toString().isEmpty());
    for (int i : {1, 2}) {
        EXPECT_EQ(content[i].toObject().value("type").toString(), "img");
        EXPECT_TRUE(content[i].toObject().value("content").toString().startsWith("/article/upload/"));
    }
    // The two uploads received different paths, so neither picture overwrote the other.
    EXPECT_NE(content[1].toObject().value("content"), content[2].toObject().value("content"));
    // The list asks for page 1 again and shows the new article.
    auto *list = qobject_cast<articles::ArticleListScreen *>(nav->topViewController());
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->row(0)->title, "春天的作文课");
    // The loading overlay is gone once the list is back on top.
    EXPECT_EQ(foundation::ui::loadingOverlay(&window), nullptr);
}

TEST_F(ArticleEditorTest, FailedUploadSendsNoSaveAndOnlyItsPictureGoesAgain)
{
    struct Case {
        const char *name;
        devserver::Reply failure;
        // The two cases defined here always get an answer; only cases from uploadFailures can set
        // this flag.
        bool neverAnswers = false;
    };
    std::vector<Case> cases = {
        {"refused", devserver::Reply::failure(3000, "上传失败")},
        {"answered without a path", devserver::Reply::envelope(QJsonObject())},
    };
    for (const kwtest::UploadFailure &f : kwtest::uploadFailures())
        cases.push_back({f.what, f.reply, f.neverAnswers});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The batch's other pictures are stored meanwhile, well within this limit.
        auto limit = c.neverAnswers ? std::make_unique<kwtest::UploadTimeLimit>(2000) : nullptr;
        giveArticles(0);
        server.clearRequests();
        // The green picture's upload fails in the first batch (every try of it).
        auto failing = std::make_shared<std::atomic<bool>>(true);
        const devserver::Reply failure = c.failure;
        server.route("POST", cms("/article/image/upload"), [failing, failure](const devserver::Request &r) {
            const QList<devserver::FormPart> parts = devserver::formParts(r);
            const auto *file = devserver::findPart(parts, "articleImage");
            const QImage image = file ? QImage::fromData(file->value) : QImage();
            // Only the green picture passes this test: Qt::green is (0, 255, 0), red has a red
            // value of 255, and blue has a green value of 0.
            const bool green = !image.isNull() && image.pixelColor(5, 5).green() > 200 &&
                               image.pixelColor(5, 5).red() < 60;
            return *failing && green ? failure : devserver::Reply::passOn();
        });
        withListBelow();
        editor->titleField()->setText("三张图");
        addPicture(Qt::red);
        addPicture(Qt::green);
        addPicture(Qt::blue);
        publish();
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(waitForHud(QStringLiteral("上传出错了，请重新上传")));
        EXPECT_TRUE(requestsTo("/article/save").isEmpty());
        // At least three, because each picture is sent once and the failing one may be tried more
        // than once.
        EXPECT_GE(requestsTo("/article/image/upload").size(), 3);
        EXPECT_EQ(foundation::ui::loadingOverlay(&window), nullptr);
        EXPECT_TRUE(editor->publishButton()->isEnabled());
        const auto paragraphs = editor->paragraphs();
        // Red and blue were uploaded and no longer hold a local picture. Only green still holds
        // its picture, waiting to be sent again.
        EXPECT_FALSE(paragraphs[0]->holdsPicture());
        EXPECT_TRUE(paragraphs[1]->holdsPicture());
        EXPECT_FALSE(paragraphs[2]->holdsPicture());

        *failing = false;
        server.clearRequests();
        // With the failure turned off and the time limit dropped, the second publish runs under
        // normal conditions.
        limit.reset();
        publish();
        ASSERT_TRUE(kwtest::waitUntil([this] { return top() == "KWArticleListViewController"; }));
        // Only the green picture is uploaded again; red and blue keep the paths from the first
        // batch.
        EXPECT_EQ(requestsTo("/article/image/upload").size(), 1);
        ASSERT_EQ(requestsTo("/article/save").size(), 1);
        // Every paragraph of the save is now an upload path.
        for (const QJsonValue &p : lastData("/article/save").value("articleContent").toArray())
            EXPECT_TRUE(p.toObject().value("content").toString().startsWith("/article/upload/"));
    }
}

TEST_F(ArticleEditorTest, EditingSendsTheArticleBackWithItsOwnIdAndNoCategory)
{
    articles::ArticleContent content;
    content.articleId = "1";
    content.title = "旧标题";
    // A text paragraph with extra fields, and a picture held as a full address rather than an
    // upload path.
    content.paragraphs = articles::api::readParagraphs(QVariantList{
        QVariantMap{{"type", "text"}, {"content", "旧的段落"}, {"timeStamp", "2026-01-02"}, {"order", 1}},
        QVariantMap{{"type", "img"}, {"content", "http://example.invalid/a.png"}}});
    giveArticles(1);
    auto *list = new articles::ArticleListScreen;
    show(list);
    editor = new ArticleEditorScreen;
    editor->setArticleContent(content);
    push(editor);
    EXPECT_EQ(editor->titleField()->text(), "旧标题");
    EXPECT_EQ(editor->pictureCount(), 1);
    publish();
    ASSERT_TRUE(kwtest::waitUntil([this] { return top() == "KWArticleListViewController"; }));
    // A picture that already has an address is not uploaded again.
    EXPECT_TRUE(requestsTo("/article/image/upload").isEmpty());
    const QJsonObject saved = lastData("/article/save");
    EXPECT_EQ(saved.value("articleId").toString(), "1");
    // An edited article is sent with its own id and an empty category.
    EXPECT_EQ(saved.value("articleTypeId").toString(), "");
    const QJsonArray sent = saved.value("articleContent").toArray();
    ASSERT_EQ(sent.size(), 2);
    // The text paragraph goes back exactly as it was read, with its timestamp and order untouched.
    EXPECT_EQ(sent[0].toObject(), (QJsonObject{{"type", "text"}, {"content", "旧的段落"},
                                               {"timeStamp", "2026-01-02"}, {"order", 1}}));
    EXPECT_EQ(sent[1].toObject().value("content").toString(), "http://example.invalid/a.png");
}
