// Evaluations received: the star rule of the header and the rows, paging, the empty state,
// the pictures' pager and the deletion.
#include "StudentsFixture.h"

#include "foundation/ui/ConfirmPopup.h"
#include "students/EvaluationsScreen.h"
#include "students/StarRating.h"
#include "students/ZoomableThumbnail.h"

#include "foundation/core/Score.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Refresh.h"

#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QWheelEvent>

using namespace students;

namespace {

// Builds `count` evaluation records with ids first, first+1, and so on, each scored "9" with the
// same date and message. Every record gets `pictures` as its comma-joined picture paths, which are
// empty by default, so those rows carry no pictures; evaluations(3, 41) gives ids "41", "42" and
// "43".
QJsonArray evaluations(int count, int first = 1, const QString &pictures = QString())
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"SN_rid", QString::number(first + i)},
                               {"nickname", QStringLiteral("学生%1").arg(first + i)},
                               {"avg_score", "9"},
                               {"create_dt_format", "2016-11-20 10:00"},
                               {"msg_content", "老师很好"},
                               {"sourcePathFormats", pictures}});
    return out;
}

// Collects the rows' SN_rid values as strings in model order, so a test can compare the whole
// list, such as {"41", "43"} after a deletion, in one check.
QStringList ids(const EvaluationListModel *model)
{
    QStringList out;
    for (const Evaluation &e : model->rows())
        out << e.SN_rid.toString();
    return out;
}

// Sends one downward wheel notch (angle delta -120, one standard step) to the centre of the
// viewport, which stands for a pull up once the list sits at its bottom.
void turnWheelDown(QWidget *viewport)
{
    // The centre is in viewport coordinates, and the global position is mapped from it because
    // QWheelEvent takes both.
    const QPointF pos(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so the screen's reaction can be checked after a settle
    // without waiting on the event loop.
    QCoreApplication::sendEvent(viewport, &event);
}

}  // namespace

// Adds nothing to StudentsTest; it only groups these tests under their own name while they use its
// server, navigation and helpers.
class EvaluationsTest : public StudentsTest
{
};

TEST_F(EvaluationsTest, OneStarRuleForTheHeaderAndTheRows)
{
    // A score is out of ten; it shows out of five, in figures with one decimal and in stars to the
    // nearest half, never fewer than none nor more than five. The header, its stars, a row's name
    // and a row's stars say the same.
    struct Case {
        // A QVariant so that numbers and texts such as "7", "8.6分" and "" all take the same path
        // through toString and fromText.
        QVariant score;
        double stars;
        QString figures;
    } cases[] = {
        {0, 0, "0.0分"},    {1, 0.5, "0.5分"},    {5, 2.5, "2.5分"},     {6, 3, "3.0分"},
        {9, 4.5, "4.5分"},  {10, 5, "5.0分"},     {11, 5, "5.0分"},      {-2, 0, "0.0分"},
        {8.6, 4.5, "4.3分"}, {8.4, 4, "4.2分"},   {"7", 3.5, "3.5分"},   {"8.6分", 4.5, "4.3分"},
        {"", 0, "0.0分"},
    };
    // Worked examples from the table: 8.6 is 4.3 out of five, shown as "4.3分", and 4.3 lies nearer
    // 4.5 than 4.0, so it gets 4.5 stars; 8.4 gives 4.2, which rounds down to 4; 11 is held at 5
    // and -2 at 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score.toString().toStdString());
        // The one parsed double feeds the static helpers, the header and a standalone row, so all
        // of them must agree on the same value.
        const double score = foundation::score::fromText(c.score.toString());
        EXPECT_EQ(StarRating::starsFor(score), c.stars);
        EXPECT_EQ(StarRating::scoreText(score), c.figures);
        EvaluationSummaryRow summary;
        summary.setScore(score, "12");
        EXPECT_EQ(summary.stars()->litStars(), c.stars);
        // The star count is written with QString::number, so 4.5 reads "4.5星" and 5 reads "5星"
        // with no decimal.
        EXPECT_EQ(summary.stars()->accessibleName(), QString::number(c.stars) + "星");
        EXPECT_EQ(summary.scoreLabel()->accessibleName(), c.figures);
        EXPECT_EQ(summary.evaluationLabel()->text(), "评价数量: 12");
        // The row's name text is built from the raw avg_score of the record, not from the parsed
        // double, so nameText must parse the value itself; the expected form is the nickname, two
        // spaces, then the figures.
        Evaluation e(QVariantMap{{"nickname", "小明"}, {"avg_score", c.score}});
        EXPECT_EQ(EvaluationRowDelegate::nameText(e), "小明  " + c.figures);
        StarRating row;
        row.setRating(score);
        EXPECT_EQ(row.litStars(), c.stars);
    }
    // A rating that was never set must light no star.
    StarRating unset;
    EXPECT_EQ(unset.litStars(), 0);
}

// The stars are drawn as they are counted: four and a half lights four stars and the left half
// of the fifth.
TEST_F(EvaluationsTest, HalfAStarIsDrawnAsHalfAStar)
{
    StarRating stars;
    // Five stars fill the width exactly, so each star is 40 points wide; a rating of 9 means 4.5
    // stars.
    stars.setFixedSize(5 * 40, 40);
    stars.setRating(9);
    // grab renders the widget into a pixmap, so the pixels can be read back without the widget
    // showing on screen.
    const QImage drawn = stars.grab().toImage();
    const QColor lit = foundation::style::color(foundation::style::kStar);
    const QColor track = foundation::style::color(foundation::style::kTrack);
    // The middle of each star's body, a little left and a little right of its centre line.
    const auto at = [&](int star, int dx) { return QColor(drawn.pixel(star * 40 + 20 + dx, 24)); };
    for (int star = 0; star < 4; ++star) {
        SCOPED_TRACE(star);
        EXPECT_EQ(at(star, -5), lit);
        EXPECT_EQ(at(star, 5), lit);
    }
    EXPECT_EQ(at(4, -5), lit);
    EXPECT_EQ(at(4, 5), track);
}

// The teacher's page on the marketplace (what 我的主页 opens) says each evaluation's score as
// the evaluations list does.
TEST_F(EvaluationsTest, TheTeachersPageSaysEachScoreAsTheListDoes)
{
    // Four records whose scores 9, 5, 10 and 8 should show as 4.5, 2.5, 5.0 and 4.0 in figures.
    QJsonArray list = evaluations(4);
    const char *scores[] = {"9", "5", "10", "8"};
    for (int i = 0; i < 4; ++i) {
        QJsonObject e = list.at(i).toObject();
        e.insert("avg_score", scores[i]);
        list.replace(i, e);
    }
    devserver::setEvaluations(server, list);
    auto *screen = open(new EvaluationsScreen);
    waitFor(studentsApi::kEvaluationsPath);
    ASSERT_EQ(screen->model()->rowCount(), 4);

    QNetworkAccessManager net;
    // Fetches the marketplace's page for the signed-in teacher straight from the test server over
    // HTTP, apart from the screen, so the two can be compared.
    const QUrl address(server.wapUrl() + "/do/page/next?show=evaluations&teacher_id=" + userId);
    QNetworkReply *reply = net.get(QNetworkRequest(address));
    // If the reply never finishes, the test stops here rather than reading a partial body.
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    for (int i = 0; i < 4; ++i) {
        const Evaluation &e = screen->model()->row(i);
        const QString shown = EvaluationRowDelegate::nameText(e);
        SCOPED_TRACE(shown.toStdString());
        // Takes the text after the last double space, which is the figures; "学生1  4.5分" gives
        // "4.5分".
        const QString figures = shown.section("  ", -1);
        // The page must show the nickname in bold, then " · ", then exactly the figures that the
        // list shows.
        EXPECT_TRUE(page.contains(QStringLiteral("<b>%1</b> · %2").arg(e.nickname.toString(), figures)))
            << page.toStdString();
    }
}

TEST_F(EvaluationsTest, TenAPageAShortPageEndsAndAFailedPageIsAskedAgain)
{
    // 23 records make pages of 10, 10 and 3.
    devserver::setEvaluations(server, evaluations(23));
    auto *screen = new EvaluationsScreen;
    // The score and count are set before open so that the header is built with them; 9 out of ten
    // shows as "4.5分".
    screen->setScoreNum(9);
    screen->setSnratingNum("23");
    open(screen);
    waitFor(studentsApi::kEvaluationsPath);
    EXPECT_EQ(screen->model()->rowCount(), 10);
    EXPECT_EQ(screen->summary()->scoreLabel()->accessibleName(), "4.5分");
    // The request carries page 1, a page size of 10, the user's id and type "1" inside data, and
    // objId at the top level.
    const QJsonObject data = lastBody(studentsApi::kEvaluationsPath).value("data").toObject();
    EXPECT_EQ(data.value("currentPage"), QJsonValue(1));
    EXPECT_EQ(data.value("pageSize"), QJsonValue(10));
    EXPECT_EQ(data.value("userId").toString(), userId);
    EXPECT_EQ(data.value("type").toString(), "1");
    EXPECT_EQ(lastBody(studentsApi::kEvaluationsPath).value("objId").toString(), "SnRatingParamSVO");

    // Drops the replies on this path, so this loadMore fails.
    force(studentsApi::kEvaluationsPath, devserver::Reply::drop());
    screen->model()->loadMore();
    waitFor(studentsApi::kEvaluationsPath, 2);
    // The loading flag must clear after a failure; while it stays set, later loadMore calls would
    // be refused.
    EXPECT_TRUE(kwtest::waitUntil([&] { return !screen->model()->isLoading(); }));
    EXPECT_EQ(screen->model()->rowCount(), 10);
    // Removes the forced drop so that the server answers normally again.
    stop(studentsApi::kEvaluationsPath);
    int asked = requestCount(studentsApi::kEvaluationsPath);
    screen->model()->loadMore();
    waitFor(studentsApi::kEvaluationsPath, asked + 1);
    // The retry asks for page 2 again, which shows that the failed page was not counted as loaded.
    EXPECT_EQ(lastBody(studentsApi::kEvaluationsPath).value("data").toObject().value("currentPage"),
              QJsonValue(2));
    // The third page holds only 3 rows (10 + 10 + 3 = 23), and a short page marks the end.
    screen->model()->loadMore();
    waitFor(studentsApi::kEvaluationsPath, asked + 2);
    EXPECT_EQ(screen->model()->rowCount(), 23);
    EXPECT_TRUE(screen->model()->atEnd());
    asked = requestCount(studentsApi::kEvaluationsPath);
    screen->model()->loadMore();
    // settle lets pending events run, so a request sent at the end would have been counted.
    settle();
    EXPECT_EQ(requestCount(studentsApi::kEvaluationsPath), asked);

    // A pull-down starts again from the first page, replacing the rows.
    screen->model()->refresh();
    waitFor(studentsApi::kEvaluationsPath, asked + 1);
    // Ten rows rather than 33 shows that the refresh replaced the rows, and atEnd is cleared so
    // that paging can start again.
    EXPECT_EQ(screen->model()->rowCount(), 10);
    EXPECT_FALSE(screen->model()->atEnd());
}

TEST_F(EvaluationsTest, NoEvaluationsOrNoTeacherShowsTheEmptyState)
{
    // An empty list shows the empty state and hides the list view.
    devserver::setEvaluations(server, {});
    auto *screen = open(new EvaluationsScreen);
    waitFor(studentsApi::kEvaluationsPath);
    EXPECT_TRUE(screen->isEmptyStateShown());
    EXPECT_FALSE(screen->listView()->isVisible());

    // Role "1" is the role for which the other screens here show their empty state without asking
    // the server.
    signIn(QJsonObject{{"role", "1"}});
    auto *other = open(new EvaluationsScreen);
    settle();
    EXPECT_TRUE(other->isEmptyStateShown());
    // The count is still 1, from the first screen, so the second screen showed its empty state
    // without sending a request.
    EXPECT_EQ(requestCount(studentsApi::kEvaluationsPath), 1);
}

// A reply that cannot be read is no empty list: the rows shown stay, no "暂无评价", and the
// teacher is told that loading failed.
TEST_F(EvaluationsTest, AnUnreadableReplyKeepsTheRowsAndSaysLoadingFailed)
{
    // Three real rows are loaded first so that each failing refresh can be seen to keep them.
    devserver::setEvaluations(server, evaluations(3));
    auto *screen = open(new EvaluationsScreen);
    waitFor(studentsApi::kEvaluationsPath);
    ASSERT_EQ(screen->model()->rowCount(), 3);
    const struct {
        const char *body;
        QString message;
    } replies[] = {{R"({"code":2001,"msg":"成功","data":5})", "加载失败"},
                   {R"({"code":2001,"msg":"成功","data":{"snRatingList":{"n":20}}})", "加载失败"},
                   {R"({"code":2001,"msg":"成功","data":{"snRatingList":[7]}})", "加载失败"},
                   {"<html>oops</html>", "网络连接失败"}};
    // Starts at 1 for the first load, and each refresh adds one.
    int asked = 1;
    for (const auto &r : replies) {
        SCOPED_TRACE(r.body);
        force(studentsApi::kEvaluationsPath, devserver::Reply::text(r.body, "application/json"));
        screen->model()->refresh();
        waitFor(studentsApi::kEvaluationsPath, ++asked);
        // On failure the messages actually shown are printed, joined with commas.
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds(screen).contains(r.message); }))
            << huds(screen).join(',').toStdString();
        EXPECT_EQ(screen->model()->rowCount(), 3);
        EXPECT_FALSE(screen->isEmptyStateShown());
    }
    // Clears the forced reply so that it does not reach later steps.
    stop(studentsApi::kEvaluationsPath);
}

TEST_F(EvaluationsTest, PicturesMakeTheRowTallerAndOpenTheirOwnPager)
{
    // Row one has three pictures, row two has none and row three has one, so the height and the
    // pager size can be checked per row.
    QJsonArray list = evaluations(1, 1, "/img/p1.png,/img/p2.png,/img/p3.png");
    list.append(evaluations(1, 2).first());
    list.append(evaluations(1, 3, "/img/q1.png").first());
    devserver::setEvaluations(server, list);
    auto *screen = open(new EvaluationsScreen);
    waitFor(studentsApi::kEvaluationsPath);
    ASSERT_EQ(screen->model()->rowCount(), 3);
    QListView *view = screen->listView();
    const QRect withPictures = view->visualRect(screen->model()->index(0));
    const QRect without = view->visualRect(screen->model()->index(1));
    // A row with pictures is 80 points taller than one without.
    EXPECT_EQ(withPictures.height() - without.height(), 80);
    // Three 70-point thumbnails, 73 apart.
    const Evaluation &first = screen->model()->row(0);
    // Thumbnails are 70 by 70, and their left edges are 73 apart (70 plus a gap of 3).
    EXPECT_EQ(EvaluationRowDelegate::pictureRect(withPictures, first, 0).size(), QSize(70, 70));
    EXPECT_EQ(EvaluationRowDelegate::pictureRect(withPictures, first, 2).left() -
                  EvaluationRowDelegate::pictureRect(withPictures, first, 1).left(),
              73);

    // The third thumbnail opens the pager on the first of the evaluation's own pictures; a tap
    // closes it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      EvaluationRowDelegate::pictureRect(withPictures, first, 2).center());
    // The pager is looked up by type among the window's children; it holds the evaluation's three
    // pictures and starts at page 0, even though the third thumbnail was tapped.
    auto *pager = window.findChild<ZoomPager *>();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->pageCount(), 3);
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_FALSE(pager->isDark());
    // The fixture's clock drives the fade in a fixed order, so the pager turns dark only after 300
    // ms.
    clock->advance(300);
    EXPECT_TRUE(pager->isDark());
    QTest::mouseClick(pager, Qt::LeftButton);
    clock->advance(300);
    // flushDeletes runs the pending deletions, so once the tap and the 300 ms close have passed,
    // findChild no longer finds the pager.
    kwtest::flushDeletes();
    EXPECT_EQ(window.findChild<ZoomPager *>(), nullptr);

    const QRect third = view->visualRect(screen->model()->index(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      EvaluationRowDelegate::pictureRect(third, screen->model()->row(2), 0).center());
    pager = window.findChild<ZoomPager *>();
    ASSERT_NE(pager, nullptr);
    // The third row's single picture opens a pager of one page, so the pages come only from the
    // tapped evaluation.
    EXPECT_EQ(pager->pageCount(), 1);
}

TEST_F(EvaluationsTest, TheThumbnailPagerPagesAndZoomsOnlyWhenAllowed)
{
    auto *host = open(new platform::ViewController);
    ZoomableThumbnail thumb(host);
    thumb.setGeometry(10, 10, 70, 70);
    thumb.show();
    // Three images on a 70-by-70 thumbnail; the four connections record the zoom signals in the
    // order they fire.
    thumb.setImgArray({"/img/a.png", "/img/b.png", "/img/c.png"});
    QStringList seen;
    QObject::connect(&thumb, &ZoomableThumbnail::imageWillZoomIn, [&] { seen << "willIn"; });
    QObject::connect(&thumb, &ZoomableThumbnail::imageDidZoomIn, [&] { seen << "didIn"; });
    QObject::connect(&thumb, &ZoomableThumbnail::imageWillZoomOut, [&] { seen << "willOut"; });
    QObject::connect(&thumb, &ZoomableThumbnail::imageDidZoomOut, [&] { seen << "didOut"; });
    click(&thumb);
    ZoomPager *pager = thumb.pager();
    ASSERT_NE(pager, nullptr);
    // The opening animation is run to its end before any input reaches the pager.
    clock->advance(300);
    // A drag to the left turns to the next page; zoom is off.
    QTest::mousePress(pager, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(pager->currentPage(), 1);
    pager->showPage(2);
    // Zoom is off by default, so even the last page stays at 1.0.
    pager->zoomBy(1.5);
    EXPECT_EQ(pager->lastPage()->zoom(), 1.0);
    QTest::mouseClick(pager, Qt::LeftButton);
    clock->advance(300);
    // One open and one close emit will-in, did-in, will-out and did-out, in that order and once
    // each.
    EXPECT_EQ(seen, QStringList({"willIn", "didIn", "willOut", "didOut"}));

    // With zoom on, only the last page zooms; a further zoomBy(3) stops at 2.0, so 2 is the upper
    // bound.
    thumb.setNeedZoom(true);
    click(&thumb);
    pager = thumb.pager();
    ASSERT_NE(pager, nullptr);
    pager->zoomBy(1.5);  // not the last page: nothing
    EXPECT_EQ(pager->lastPage()->zoom(), 1.0);
    pager->showPage(2);
    pager->zoomBy(1.5);
    EXPECT_EQ(pager->lastPage()->zoom(), 1.5);
    pager->zoomBy(3);
    EXPECT_EQ(pager->lastPage()->zoom(), 2.0);
}

TEST_F(EvaluationsTest, DeletingAfterConfirmationRemovesOnlyThatRow)
{
    // Ids 41 to 43 with a header count of "3", so the removal of the middle row, 42, can be seen.
    devserver::setEvaluations(server, evaluations(3, 41));
    auto *screen = new EvaluationsScreen;
    screen->setScoreNum(9);
    screen->setSnratingNum("3");
    open(screen);
    waitFor(studentsApi::kEvaluationsPath);
    QListView *view = screen->listView();
    EXPECT_EQ(screen->summary()->evaluationLabel()->text(), "评价数量: 3");
    // Clicks the centre of the row's delete area, taken from that row's current visual rect.
    auto deleteRow = [&](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          EvaluationRowDelegate::deleteRect(view->visualRect(screen->model()->index(row))).center());
    };
    // "取消" deletes nothing.
    deleteRow(1);
    ASSERT_NE(screen->confirmation(), nullptr);
    EXPECT_EQ(screen->confirmation()->contentLabel()->text(), "您确定删除该评论吗？");
    click(screen->confirmation()->cancelButton());
    // The 50 ms settle gives a request the time to go out; none must have been sent.
    settle(50);
    EXPECT_EQ(requestCount(studentsApi::kEvaluationDeletePath), 0);

    // A refusal keeps the list.
    force(studentsApi::kEvaluationDeletePath, devserver::Reply::failure(5001, "不能删除"));
    deleteRow(1);
    click(screen->confirmation()->makeSureButton());
    waitFor(studentsApi::kEvaluationDeletePath);
    EXPECT_TRUE(huds().contains("删除失败"));
    EXPECT_EQ(ids(screen->model()), QStringList({"41", "42", "43"}));
    EXPECT_EQ(screen->summary()->evaluationLabel()->text(), "评价数量: 3");
    // Clears the refusal so that the next deletion succeeds.
    stop(studentsApi::kEvaluationDeletePath);

    deleteRow(1);
    click(screen->confirmation()->makeSureButton());
    // This is the second request on the path, after the refused one.
    waitFor(studentsApi::kEvaluationDeletePath, 2);
    const QJsonObject body = lastBody(studentsApi::kEvaluationDeletePath);
    // The deleted id goes as text in snIds, with the same objId as the list request.
    EXPECT_EQ(body.value("data").toObject().value("snIds").toString(), "42");
    EXPECT_EQ(body.value("objId").toString(), "SnRatingParamSVO");
    EXPECT_TRUE(huds().contains("删除成功"));
    EXPECT_EQ(ids(screen->model()), QStringList({"41", "43"}));
    // The header's count follows the deletion; the score stays the marketplace's.
    EXPECT_EQ(screen->summary()->evaluationLabel()->text(), "评价数量: 2");
    // The server's copy also lost the row, and both the edit tap and the delete tap were logged as
    // events.
    EXPECT_EQ(devserver::evaluations(server).size(), 2);
    EXPECT_TRUE(events().contains("my_comment_click_edit"));
    EXPECT_TRUE(events().contains("my_comment_click_delete"));
}

TEST_F(EvaluationsTest, AtTheLastPageTheFooterGoesAndAPullUpSaysSo)
{
    // A short first page is the last: the list keeps no footer, and a pull up at its bottom
    // says it is the last page and asks nothing.
    devserver::setEvaluations(server, evaluations(9));
    auto *screen = new EvaluationsScreen;
    open(screen);
    waitFor(studentsApi::kEvaluationsPath);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->model()->rowCount() == 9; }));
    EXPECT_TRUE(screen->model()->atEnd());
    // The list is found by its object name, and the footer is found by type among its children.
    auto *list = screen->findChild<QListView *>(QStringLiteral("evaluationsList"));
    ASSERT_TRUE(list);
    list->scrollToBottom();
    settle();
    auto *footer = list->findChild<platform::LoadMoreFooter *>();
    ASSERT_TRUE(footer);
    EXPECT_FALSE(footer->isVisible());
    // Scrolling to the bottom alone shows no message.
    EXPECT_TRUE(huds().isEmpty());
    const int asked = requestCount(studentsApi::kEvaluationsPath);
    turnWheelDown(list->viewport());
    settle();
    // Only the wheel at the bottom shows the last-page message, and no request goes out.
    EXPECT_EQ(huds(), QStringList{QStringLiteral("当前已是最后一页")});
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(requestCount(studentsApi::kEvaluationsPath), asked);

    // A pull-down that brings a full page back brings the footer's pull back too.
    devserver::setEvaluations(server, evaluations(23));
    screen->model()->refresh();
    waitFor(studentsApi::kEvaluationsPath, asked + 1);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->model()->rowCount() == 10; }));
    EXPECT_FALSE(screen->model()->atEnd());
    list->scrollToBottom();
    settle();
    turnWheelDown(list->viewport());
    // The pull up at the bottom now asks for the next page.
    waitFor(studentsApi::kEvaluationsPath, asked + 2);
}
