// The picture chooser of the photo-library picker: in Chinese, inside the phone-sized window,
// over the machine's picture folders.
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoLibraryPanel.h"
#include "platform/ui/Popup.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {

class PhotoLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animation::setDurationScale(0);
        window.makeKeyAndVisible();
        window.setRootViewController(new NavigationController(new ViewController));
        folder = AppPaths::ensureDir(AppPaths::temporary() + "/照片");
        AppPaths::ensureDir(folder + "/旅行");
        picture(folder + "/红.png", Qt::red, QSize(300, 200));
        picture(folder + "/蓝.jpg", Qt::blue, QSize(40, 60));
        picture(folder + "/旅行/绿.png", Qt::green, QSize(50, 50));
        QFile notes(folder + "/说明.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        Config::set("photos/folder", folder);
    }
    void TearDown() override
    {
        Config::reset();
        Animation::setDurationScale(1.0);
        kwtest::flushDeletes();
    }
    static void picture(const QString &path, const QColor &colour, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }
    PhotoLibraryPanel *panel() const
    {
        for (auto *p : window.findChildren<PhotoLibraryPanel *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    static QStringList names(PhotoLibraryPanel *p)
    {
        QStringList out;
        for (int i = 0; i < p->grid()->count(); ++i)
            out << p->grid()->item(i)->text();
        return out;
    }
    // A tap on the entry, where the grid shows it.
    static void tap(PhotoLibraryPanel *p, const QString &name)
    {
        QListWidgetItem *entry = p->item(name);
        ASSERT_TRUE(entry) << name.toStdString();
        const QRect rect = p->grid()->visualItemRect(entry);
        ASSERT_TRUE(p->grid()->viewport()->rect().contains(rect.center()));
        QTest::mouseClick(p->grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    Window window;
    QString folder;
};

}  // namespace

TEST_F(PhotoLibraryTest, PicksAPictureInChineseInsideTheWindowThroughItsFolders)
{
    ImagePicker picker;
    QSignalSpy picked(&picker, &ImagePicker::picked);
    QSignalSpy cancelled(&picker, &ImagePicker::cancelled);
    picker.present(window.rootViewController());
    PhotoLibraryPanel *p = panel();
    ASSERT_TRUE(p);
    // No desktop file dialog: the chooser lies on the phone's window and fits it.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QFileDialog *>(top) && top->isVisible());
    EXPECT_EQ(p->mapTo(&window, QPoint()), QPoint());
    EXPECT_EQ(p->size(), window.size());
    // Four pictures a row, filling the width: the row's last cell ends at the right edge.
    QCoreApplication::processEvents();
    EXPECT_EQ(p->grid()->visualItemRect(p->grid()->item(2)).top(),
              p->grid()->visualItemRect(p->grid()->item(0)).top());
    EXPECT_GE(p->grid()->gridSize().width() * 4, window.width() - 8);
    EXPECT_LE(p->grid()->gridSize().width() * 4, window.width());

    // The start folder: its albums first, then its pictures; nothing else.
    EXPECT_EQ(p->titleLabel()->text(), "照片");
    EXPECT_EQ(p->cancelButton()->text(), "取消");
    EXPECT_EQ(names(p), (QStringList{"旅行", "红.png", "蓝.jpg"}));
    // Each picture gets its own thumbnail, made elsewhere.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const QImage thumb = p->item("红.png")->icon().pixmap(84, 84).toImage();
        return thumb.pixelColor(thumb.rect().center()) == QColor(Qt::red);
    }));

    // Into an album and back up.
    tap(p, "旅行");
    ASSERT_TRUE(kwtest::waitUntil([&] { return p->titleLabel()->text() == "旅行"; }));
    EXPECT_EQ(names(p), QStringList{"绿.png"});
    ASSERT_TRUE(p->upButton()->isVisible());
    EXPECT_EQ(p->upButton()->accessibleName(), "上一级");
    QTest::mouseClick(p->upButton(), Qt::LeftButton);
    EXPECT_EQ(p->titleLabel()->text(), "照片");

    // A picture chosen: the picker answers with it, the chooser goes.
    tap(p, "红.png");
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().first().value<QImage>().size(), QSize(300, 200));
    EXPECT_TRUE(cancelled.isEmpty());
    kwtest::flushDeletes();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(picker.isPresented());

    // "取消" answers as a cancel.
    picker.present(window.rootViewController());
    ASSERT_TRUE(panel());
    QTest::mouseClick(panel()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(picked.size(), 1);
    kwtest::flushDeletes();
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(PhotoLibraryTest, AnEmptyFolderSaysSoAndMoviesListOnlyMovies)
{
    const QString empty = AppPaths::ensureDir(AppPaths::temporary() + "/空");
    Config::set("photos/folder", empty);
    PhotoLibraryPanel pictures(PhotoLibraryPanel::Kind::Pictures);
    EXPECT_TRUE(pictures.emptyLabel()->isVisibleTo(&pictures));
    EXPECT_EQ(pictures.emptyLabel()->text(), "这里没有照片");

    QFile movie(folder + "/课堂.mp4");
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("....");
    movie.close();
    Config::set("photos/folder", folder);
    PhotoLibraryPanel movies(PhotoLibraryPanel::Kind::Movies);
    EXPECT_EQ(names(&movies), (QStringList{"旅行", "课堂.mp4"}));
    QSignalSpy chosen(&movies, &PhotoLibraryPanel::chosen);
    movies.activate(movies.item("课堂.mp4"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), QDir(folder).filePath("课堂.mp4"));
}

TEST_F(PhotoLibraryTest, AFolderOfManyPicturesFillsTheWidthFourAcrossWithAThinIndicator)
{
    const QString many = AppPaths::ensureDir(AppPaths::temporary() + "/多");
    for (int i = 0; i < 30; ++i)
        picture(many + QStringLiteral("/%1.png").arg(i, 2, 10, QLatin1Char('0')), Qt::gray, QSize(8, 8));
    Config::set("photos/folder", many);
    ImagePicker picker;
    picker.present(window.rootViewController());
    PhotoLibraryPanel *p = panel();
    ASSERT_TRUE(p);
    QListWidget *grid = p->grid();
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible()) << "more pictures than one screen";
    // The scroll indicator is the phone's thin one, not a desktop bar that takes a column.
    EXPECT_LE(grid->verticalScrollBar()->width(), 3);
    // Four across, and the last of them ends at the right edge: no column of room left over.
    const QRect first = grid->visualItemRect(grid->item(0));
    const QRect fourth = grid->visualItemRect(grid->item(3));
    EXPECT_EQ(fourth.top(), first.top());
    EXPECT_GE(grid->gridSize().width() * 4, grid->viewport()->width() - 4);
    EXPECT_NE(grid->visualItemRect(grid->item(4)).top(), first.top());
    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
}

// The chooser keeps its place: a folder opened from a scrolled one opens at its top, its first
// row whole; the next pick opens where the last one was left.
TEST_F(PhotoLibraryTest, AFolderOpensAtItsTopAndTheNextPickWhereTheLastWasLeft)
{
    const QString albums = AppPaths::ensureDir(AppPaths::temporary() + "/相册");
    for (int a = 0; a < 40; ++a)
        AppPaths::ensureDir(albums + QStringLiteral("/相册%1").arg(a, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 30; ++i)
        picture(albums + QStringLiteral("/相册39/%1.png").arg(i, 2, 10, QLatin1Char('0')), Qt::gray,
                QSize(8, 8));
    Config::set("photos/folder", albums);
    ImagePicker picker;
    picker.present(window.rootViewController());
    PhotoLibraryPanel *p = panel();
    ASSERT_TRUE(p);
    QScrollBar *bar = p->grid()->verticalScrollBar();
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0) << "more albums than one screen";
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    tap(p, "相册39");
    ASSERT_TRUE(kwtest::waitUntil([&] { return p->titleLabel()->text() == "相册39"; }));
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0) << "more pictures than one screen";
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(p->grid()->visualItemRect(p->grid()->item(0)).top(), 0);

    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
    kwtest::flushDeletes();
    picker.present(window.rootViewController());
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->folder(), QDir(albums).filePath("相册39"));
    EXPECT_EQ(panel()->titleLabel()->text(), "相册39");
    tap(panel(), "00.png");
    kwtest::flushDeletes();
    picker.present(window.rootViewController());
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->folder(), QDir(albums).filePath("相册39"));
    QTest::mouseClick(panel()->cancelButton(), Qt::LeftButton);
}

// The chooser opens on the album's setting, the one the README names, also from the
// environment; the older setting still counts where the album's is not given.
TEST_F(PhotoLibraryTest, ItOpensOnTheAlbumSettingAndTheOlderOneStillCounts)
{
    const QString album = AppPaths::ensureDir(AppPaths::temporary() + "/相机");
    const struct
    {
        const char *what;
        QString album, older;
        QString opened;
    } cases[] = {
        {"the album's setting", album, QString(), album},
        {"both: the album's", album, folder, album},
        {"the older alone", QString(), folder, folder},
    };
    const QByteArray env = Config::envName("device/albumFolder").toLatin1();
    ASSERT_EQ(env, "KW_DEVICE_ALBUMFOLDER");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Config::reset();
        if (c.album.isEmpty())
            qunsetenv(env.constData());
        else
            qputenv(env.constData(), c.album.toUtf8());
        if (!c.older.isEmpty())
            Config::set("photos/folder", c.older);
        EXPECT_EQ(PhotoLibraryPanel::startFolder(), QFileInfo(c.opened).absoluteFilePath());
    }
    qunsetenv(env.constData());
}

// The folder's name stands in the middle of the bar, at the top of the disk too, where there
// is no "上一级".
TEST_F(PhotoLibraryTest, TheTitleIsCentredWithOrWithoutTheWayUp)
{
    ImagePicker picker;
    picker.present(window.rootViewController());
    PhotoLibraryPanel *p = panel();
    ASSERT_TRUE(p);
    for (const QString &path : {folder, QStringLiteral("/")}) {
        SCOPED_TRACE(path.toStdString());
        p->openFolder(path);
        QCoreApplication::processEvents();
        EXPECT_EQ(p->upButton()->isVisible(), path != "/");
        const QRect title(p->titleLabel()->mapTo(p, QPoint()), p->titleLabel()->size());
        EXPECT_NEAR(title.center().x(), p->rect().center().x(), 1);
    }
    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
}
