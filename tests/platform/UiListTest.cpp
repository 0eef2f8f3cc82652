#include "devserver/DevServer.h"
#include "platform/ui/DragScroller.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PhoneScrolling.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace platform;

namespace {

void wheel(QWidget *viewport, int dy)
{
    const QPointF pos(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

// A press in the middle of `target`, moves of the mouse by `by` in ten steps, a release: all to
// `target`, as the mouse stays with what it pressed.
void drag(QWidget *target, QPoint by)
{
    const QPoint from = target->rect().center();
    const QPoint globalFrom = target->mapToGlobal(from);  // the mouse moves on the screen
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        const QPointF global = globalFrom + by * step / 10;
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(globalFrom + by));
}

QStringList lines(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("第%1行").arg(i);
    return out;
}

// A page of the phone's window, its column taking the areas a test lays out, and a list longer
// than any of them to lay out.
struct Page
{
    Page() : column(new QVBoxLayout(new QWidget(&window)))
    {
        column->parentWidget()->setGeometry(window.rect());
        list->addItems(lines(60));
    }
    void show()
    {
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }
    Window window;
    QVBoxLayout *column;
    QListWidget *list = new QListWidget;
};

// What a screen's own filter on a viewport hears of the mouse.
class Heard final : public QObject
{
public:
    explicit Heard(QWidget *viewport) { viewport->installEventFilter(this); }
    int moves = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        moves += event->type() == QEvent::MouseMove;
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

}  // namespace

// Whatever scrolls in the phone's window scrolls one way, whoever made it and however: the
// thin indicator in place of a desktop bar, and a drag of the mouse that scrolls, except in a
// text that can be edited, where a drag selects.
TEST(UiListTest, EveryScrollingAreaInTheWindowScrollsByDragWithTheThinIndicator)
{
    Page page;
    QListWidget *list = page.list;
    // A form of rows that are buttons: a drag may begin on any of them.
    auto *form = new QScrollArea;
    form->setWidgetResizable(true);
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    QList<QPushButton *> buttons;
    for (int i = 0; i < 20; ++i)
        rowColumn->addWidget(buttons.emplace_back(new QPushButton(QStringLiteral("第%1行").arg(i))));
    form->setWidget(rows);
    int clicks = 0;
    for (QPushButton *button : buttons)
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto *notes = new QTextEdit;
    notes->setPlainText(lines(60).join(QLatin1Char('\n')));
    notes->setReadOnly(true);
    auto *typing = new QPlainTextEdit(lines(60).join(QLatin1Char('\n')));
    struct Case {
        const char *what;
        QAbstractScrollArea *area;
        bool drags;
        std::function<QWidget *()> pressed;  // what the drag begins on
    };
    const QList<Case> cases = {
        {"list", list, true, [&] { return list->viewport(); }},
        {"form", form, true, [&] { return buttons[1]; }},
        {"text to read", notes, true, [&] { return notes->viewport(); }},
        {"text being written", typing, false, [&] { return typing->viewport(); }}};
    for (const Case &c : cases) {
        c.area->setFixedHeight(140);
        page.column->addWidget(c.area);
    }
    page.show();
    EXPECT_EQ(phoneScrollingFaults(&page.window), QStringList());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QScrollBar *bar = c.area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 40);
        EXPECT_LE(bar->sizeHint().width(), kThinScrollIndicatorWidth);
        bar->setValue(0);
        QWidget *pressed = c.pressed();
        ASSERT_NE(pressed, nullptr);
        drag(pressed, QPoint(0, -50));
        EXPECT_EQ(bar->value(), c.drags ? 50 : 0);
    }
    EXPECT_EQ(clicks, 0) << "a drag that began on a row clicks nothing";
    for (QPushButton *button : buttons)
        EXPECT_FALSE(button->isDown()) << button->text().toStdString();
}

// The scroller takes only a drag up or down: a pull at the top of a list still refreshes it, a
// row swiped sideways and a pager's page turned are left to their own handlers.
TEST(UiListTest, TheScrollerLeavesPullsSwipesAndPagesToTheirHandlers)
{
    Page page;
    QListWidget *list = page.list;
    list->setFixedHeight(300);
    page.column->addWidget(list);
    Heard screen(list->viewport());
    int refreshes = 0;
    RefreshHeader header(list, [&] { ++refreshes; });
    auto *pager = new QScrollArea;
    pager->setFixedHeight(120);
    pager->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pages = new QLabel(QStringLiteral("第一页 第二页 第三页"));
    pages->setFixedSize(1200, 100);
    pager->setWidget(pages);
    page.column->addWidget(pager);
    Heard pagerOwner(pager->viewport());
    page.show();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);

    drag(list->viewport(), QPoint(0, 120));  // down at the top: a pull
    EXPECT_EQ(header.state(), RefreshHeader::Refreshing);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(bar->value(), 0);
    header.endRefreshing();

    const int heard = screen.moves;
    drag(list->viewport(), QPoint(-80, 4));  // sideways: a row swiped
    EXPECT_GE(screen.moves - heard, 8) << "the row's handler hears the swipe";
    EXPECT_EQ(bar->value(), 0);

    drag(pager->viewport(), QPoint(-30, 40));  // a page turned, by a hand that slips
    EXPECT_EQ(pagerOwner.releases, 1);
    EXPECT_EQ(pager->verticalScrollBar()->value(), 0);
}

TEST(UiListTest, ImageLoaderShowsPlaceholderThenPictureAndDropsStaleAnswers)
{
    devserver::DevServer server(false);
    ASSERT_TRUE(server.start());
    server.route("GET", "/img/red.png",
                 [](const devserver::Request &) {
                     return devserver::Reply::text(kwtest::pngOf(Qt::red), "image/png").after(150);
                 });
    server.route("GET", "/img/blue.png", [](const devserver::Request &) {
        return devserver::Reply::text(kwtest::pngOf(Qt::blue), "image/png");
    });
    server.route("GET", "/img/broken.png", [](const devserver::Request &) {
        return devserver::Reply::text("not a picture", "image/png");
    });
    ImageLoader &loader = ImageLoader::shared();
    const QUrl red(server.imageUrl() + "/red.png");
    const QUrl blue(server.imageUrl() + "/blue.png");

    QLabel label;
    QPixmap placeholder(4, 4);
    placeholder.fill(Qt::green);
    // The slow red answer comes after blue was asked for: the label keeps blue.
    loader.setImage(&label, red, placeholder);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    bool blueDone = false;
    loader.setImage(&label, blue, placeholder, [&](const QPixmap &, bool ok) { blueDone = ok; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return blueDone; }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loader.cached(red).isNull(); }));
    kwtest::spin(20);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));

    // A second ask is answered from memory, later, without traffic.
    const int before = int(server.requestsTo("/img/blue.png").size());
    bool again = false;
    loader.load(blue, nullptr, [&](const QPixmap &pm, bool ok) { again = ok && !pm.isNull(); });
    EXPECT_FALSE(again);
    ASSERT_TRUE(kwtest::waitUntil([&] { return again; }));
    EXPECT_EQ(server.requestsTo("/img/blue.png").size(), before);

    // Not a picture, not a web address, a target that died: failure or nothing, no crash.
    int failures = 0;
    loader.load(QUrl(server.imageUrl() + "/broken.png"), nullptr,
                [&](const QPixmap &, bool ok) { failures += ok ? 0 : 1; });
    loader.load(QUrl("file:///etc/passwd"), nullptr,
                [&](const QPixmap &, bool ok) { failures += ok ? 0 : 1; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return failures == 2; }));
    auto *gone = new QLabel;
    bool called = false;
    loader.setImage(gone, QUrl(server.imageUrl() + "/red.png?x=1"), {},
                    [&](const QPixmap &, bool) { called = true; });
    delete gone;
    kwtest::spin(300);
    EXPECT_FALSE(called);
    EXPECT_TRUE(loader.diskCacheFolder().startsWith(kwtest::testRoot()));
}

TEST(UiListTest, TheFooterStaysOffAnEmptyListAndCanEndWithoutWords)
{
    QListWidget list;
    list.resize(375, 300);
    list.show();
    int loads = 0;
    LoadMoreFooter footer(&list, [&] { ++loads; });

    // With no rows the screen shows its own empty state: neither the idle words nor the
    // all-loaded ones lie under it.
    EXPECT_FALSE(footer.isVisible());
    footer.endRefreshingWithNoMoreData();
    EXPECT_FALSE(footer.isVisible());
    list.addItem(QStringLiteral("第1行"));
    EXPECT_TRUE(footer.isVisible());
    EXPECT_EQ(footer.text(), "已经全部加载完毕");
    list.clear();
    EXPECT_FALSE(footer.isVisible());
    footer.resetNoMoreData();
    EXPECT_FALSE(footer.isVisible());
    list.addItem(QStringLiteral("第1行"));
    EXPECT_TRUE(footer.isVisible());
    EXPECT_EQ(footer.text(), "点击或上拉加载更多");

    // A list that drops its footer at the end: no words, and a pull up says so instead of
    // loading.
    int ended = 0;
    footer.setEndedAction([&] { ++ended; });
    EXPECT_TRUE(footer.isVisible());  // not ended yet
    footer.endRefreshingWithNoMoreData();
    EXPECT_FALSE(footer.isVisible());
    wheel(list.viewport(), -120);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(loads, 0);
    footer.resetNoMoreData();
    wheel(list.viewport(), -120);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(loads, 1);
}

TEST(UiListTest, PullDownRefreshesOnceAndTheFooterLoadsMoreAtTheBottom)
{
    QListWidget list;
    list.resize(375, 300);
    for (int i = 0; i < 40; ++i)
        list.addItem(QString("第%1行").arg(i));
    list.show();
    int headerRuns = 0;
    int footerRuns = 0;
    RefreshHeader header(&list, [&] { ++headerRuns; });
    LoadMoreFooter footer(&list, [&] { ++footerRuns; });

    // A small pull shows the hint; a full one starts the refresh, once.
    wheel(list.viewport(), 40);
    EXPECT_EQ(header.state(), RefreshHeader::Pulling);
    EXPECT_EQ(header.text(), "下拉可以刷新");
    wheel(list.viewport(), 120);
    EXPECT_TRUE(header.isRefreshing());
    EXPECT_EQ(header.text(), "正在刷新数据中...");
    wheel(list.viewport(), 120);
    EXPECT_EQ(headerRuns, 1);
    header.endRefreshing();
    EXPECT_FALSE(header.isVisible());

    // Scrolling to the bottom starts the footer, once until it ends.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(footer.text(), "正在加载更多的数据...");
    wheel(list.viewport(), -120);
    EXPECT_EQ(footerRuns, 1);
    footer.endRefreshingWithNoMoreData();
    EXPECT_EQ(footer.text(), "已经全部加载完毕");
    EXPECT_TRUE(footer.isVisible());
    // Away from the bottom the words do not cover the rows.
    list.verticalScrollBar()->setValue(0);
    EXPECT_FALSE(footer.isVisible());
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    EXPECT_TRUE(footer.isVisible());
    wheel(list.viewport(), -120);
    EXPECT_EQ(footerRuns, 1);
    footer.resetNoMoreData();
    QTest::mouseClick(&footer, Qt::LeftButton);
    EXPECT_EQ(footerRuns, 2);

    // The header's drag: press at the top, pull down past the header, release.
    list.verticalScrollBar()->setValue(0);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), list.viewport()->mapToGlobal(QPointF(100, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    EXPECT_EQ(header.text(), "松开立即刷新");
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(headerRuns, 2);
}

TEST(UiListTest, ThePullHeaderPushesTheRowsDownInsteadOfLyingOverTheFirst)
{
    QListWidget list;
    list.resize(375, 300);
    for (int i = 0; i < 40; ++i)
        list.addItem(QString("第%1行").arg(i));
    list.show();
    RefreshHeader header(&list, [] {});
    const auto firstRowTop = [&] {
        return list.viewport()->mapTo(&list, list.visualItemRect(list.item(0)).topLeft()).y();
    };
    const int restingTop = firstRowTop();

    struct Step {
        const char *what;
        std::function<void()> act;
        bool shown;
    };
    const Step steps[] = {
        {"pulling", [&] { wheel(list.viewport(), 40); }, true},
        {"refreshing", [&] { header.beginRefreshing(); }, true},
        {"done", [&] { header.endRefreshing(); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(header.isVisible(), step.shown);
        if (step.shown) {
            // The header sits where the first row was, the first row whole below it.
            EXPECT_EQ(header.geometry().top(), restingTop);
            EXPECT_EQ(firstRowTop(), header.geometry().bottom() + 1);
            EXPECT_EQ(list.visualItemRect(list.item(0)).top(), 0) << "not scrolled away";
        } else {
            EXPECT_EQ(firstRowTop(), restingTop);
        }
    }
}

TEST(UiListTest, EveryRowOfAFootedListScrollsIntoViewAboveTheFooter)
{
    // Lists as the screens make them: rows of mixed heights, scrolled by row until the footer
    // comes; and a list already scrolling by pixel.
    for (const bool perPixel : {false, true}) {
        SCOPED_TRACE(perPixel ? "by pixel" : "by row");
        QListWidget list;
        list.resize(375, 300);
        if (perPixel)
            list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (int i = 0; i < 15; ++i) {
            auto *item = new QListWidgetItem(QString("第%1行").arg(i + 1), &list);
            item->setSizeHint(QSize(375, i % 2 ? 60 : 45));
        }
        list.show();
        LoadMoreFooter footer(&list, [] {});
        footer.endRefreshingWithNoMoreData();
        QScrollBar *bar = list.verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        ASSERT_TRUE(footer.isVisible());
        const QRect last = list.visualItemRect(list.item(14));
        const QRect footerInViewport(list.viewport()->mapFrom(&list, footer.geometry().topLeft()),
                                     footer.size());
        EXPECT_LE(last.bottom(), footerInViewport.top() - 1) << "the 15th row whole above the footer";
        EXPECT_GE(last.top(), 0);
    }
}

TEST(UiListTest, RowsReplacedByFewerAtTheBottomLoadNoMore)
{
    QListWidget list;
    list.resize(375, 300);
    for (int i = 0; i < 80; ++i)
        list.addItem(QString("第%1行").arg(i));
    list.show();
    int footerRuns = 0;
    LoadMoreFooter footer(&list, [&] { ++footerRuns; });
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_EQ(footerRuns, 1);
    footer.endRefreshing();

    // A refresh brings back the first page only: the view is pulled up to the shorter end.
    const int before = bar->value();
    while (list.count() > 40)
        delete list.takeItem(list.count() - 1);
    list.doItemsLayout();
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_LT(bar->value(), before);
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(footer.state(), LoadMoreFooter::Idle);

    // Scrolling down to the new bottom asks again.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(footerRuns, 2);
}

// A list is dragged, then closed with the screen that holds it: while the list is destroyed its
// viewport still sends events through the scroller, which must not ask the half-destroyed list
// anything (the sanitizers' build reports any such call).
TEST(UiListTest, ADraggedListScrollsWithThePointerAndClosesCleanly)
{
    auto *screen = new QWidget;
    screen->resize(200, 200);
    auto *list = new QListWidget(screen);
    list->resize(200, 200);
    for (int i = 0; i < 50; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    new DragScroller(list);
    int taps = 0;
    QObject::connect(list, &QListWidget::itemClicked, [&] { ++taps; });
    screen->show();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);

    const QPoint from(100, 150);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    for (int dy = 10; dy <= 100; dy += 10) {
        const QPointF at = from - QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from - QPoint(0, 100));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(taps, 0) << "a drag is no tap";

    QPointer<QListWidget> watched(list);
    delete screen;
    EXPECT_TRUE(watched.isNull());
}
