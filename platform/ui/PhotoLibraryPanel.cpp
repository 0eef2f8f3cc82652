#include "platform/ui/PhotoLibraryPanel.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/SharedState.h"
#include "platform/ui/ScrollIndicator.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThreadPool>
#include <QVBoxLayout>

#include <utility>

namespace platform {

namespace {

constexpr int kPhotoCell = 92;       // four cells across a 375-point window
constexpr int kPhotoThumb = 84;
constexpr int kPhotoNameHeight = 18;
// A folder of thousands of files lists them all; only so many get a thumbnail made.
constexpr int kPhotoMaxThumbnails = 400;

const QColor kPhotoTint(0x00, 0x7a, 0xff);  // the phone's own controls

// Where the chooser of each kind was left, for the next pick of this run.
QString g_lastFolder[2];
const bool g_lastFolderReset = sharedState::registerReset(sharedState::Layer::Platform, [] {
    for (QString &folder : g_lastFolder)
        folder.clear();
});

QString &lastFolder(PhotoLibraryPanel::Kind kind)
{
    return g_lastFolder[kind == PhotoLibraryPanel::Kind::Movies ? 1 : 0];
}

QPushButton *photoBarButton(const QString &title, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setAccessibleName(title);
    b->setFlat(true);
    b->setFixedHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; "
                                    "border: none; font-size: 16px; padding: 0 12px; }")
                         .arg(kPhotoTint.name()));
    return b;
}

// The drawn glyphs of a folder and of a file without a thumbnail (yet).
QIcon photoGlyph(bool folder)
{
    QPixmap pm(kPhotoThumb, kPhotoThumb);
    pm.fill(QColor(0xef, 0xef, 0xf4));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (folder) {
        p.setBrush(QColor(0x8e, 0xc5, 0xff));
        p.drawRoundedRect(QRectF(14, 24, 28, 12), 3, 3);
        p.setBrush(kPhotoTint.lighter(130));
        p.drawRoundedRect(QRectF(14, 30, 56, 36), 4, 4);
    } else {
        p.setBrush(QColor(0xc7, 0xc7, 0xcc));
        p.drawRoundedRect(QRectF(22, 18, 40, 48), 3, 3);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(30, 56), QPointF(40, 40), QPointF(48, 50),
                                 QPointF(52, 46), QPointF(56, 56)}));
    }
    return QIcon(pm);
}

QImage photoThumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // A square cut of the middle, as the phone's grid shows it.
        const qreal scale = qreal(kPhotoThumb) / qMin(size.width(), size.height());
        const QSize scaled(qMax(1, qRound(size.width() * scale)),
                           qMax(1, qRound(size.height() * scale)));
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > kPhotoThumb || image.height() > kPhotoThumb) {
        image = image.scaled(kPhotoThumb, kPhotoThumb, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        image = image.copy((image.width() - kPhotoThumb) / 2, (image.height() - kPhotoThumb) / 2, kPhotoThumb, kPhotoThumb);
    }
    return image;
}

}  // namespace

// Thumbnails are made on threads of their own, one folder's at a time; each comes back to the
// main thread and is dropped there when its folder is no longer shown.
struct PhotoLibraryPanel::Loader
{
    QThreadPool pool;
    Loader() { pool.setMaxThreadCount(2); }
    ~Loader()
    {
        pool.clear();
        pool.waitForDone();
    }
};

PhotoLibraryPanel::PhotoLibraryPanel(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_folderIcon(photoGlyph(true)), m_fileIcon(photoGlyph(false)),
      m_loader(std::make_unique<Loader>())
{
    setObjectName(QStringLiteral("photoLibraryPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);  // under the status bar
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    m_up = photoBarButton(QStringLiteral("‹ 上一级"), this);
    m_up->setAccessibleName(QStringLiteral("上一级"));
    m_cancel = photoBarButton(QStringLiteral("取消"), this);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: black; font-size: 17px; font-weight: bold;"));
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title stays in the middle: both sides are as wide as the wider button, and "上一级"
    // keeps its room where it is hidden (at the top of the disk).
    const int side = qMax(m_up->sizeHint().width(), m_cancel->sizeHint().width());
    m_up->setFixedWidth(side);
    m_cancel->setFixedWidth(side);
    QSizePolicy upPolicy = m_up->sizePolicy();
    upPolicy.setRetainSizeWhenHidden(true);
    m_up->setSizePolicy(upPolicy);
    bar->addWidget(m_up);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_cancel);
    column->addLayout(bar);
    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePal = rule->palette();
    rulePal.setColor(QPalette::Window, QColor(0xc8, 0xc7, 0xcc));
    rule->setPalette(rulePal);
    column->addWidget(rule);

    m_grid = new QListWidget(this);
    m_grid->setObjectName(QStringLiteral("photoGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setIconSize(QSize(kPhotoThumb, kPhotoThumb));
    m_grid->setGridSize(QSize(kPhotoCell, kPhotoThumb + kPhotoNameHeight + 6));
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setStyleSheet(QStringLiteral("QListWidget { background: white; color: #333333; "
                                         "font-size: 11px; }"));
    useThinScrollIndicator(m_grid);
    m_grid->viewport()->installEventFilter(this);
    column->addWidget(m_grid, 1);
    m_empty = new QLabel(kind == Kind::Movies ? QStringLiteral("这里没有视频")
                                              : QStringLiteral("这里没有照片"),
                         this);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 120, 0, 0);
    m_empty->setStyleSheet(QStringLiteral("color: #8e8e93; font-size: 15px;"));
    m_empty->hide();
    column->addWidget(m_empty, 1);

    connect(m_grid, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { activate(i); });
    connect(m_grid, &QListWidget::itemActivated, this, [this](QListWidgetItem *i) { activate(i); });
    connect(m_cancel, &QPushButton::clicked, this, &PhotoLibraryPanel::cancelled);
    connect(m_up, &QPushButton::clicked, this, [this] {
        QDir dir(m_folder);
        if (dir.cdUp())
            openFolder(dir.absolutePath());
    });
    const QString last = lastFolder(kind);
    openFolder(!last.isEmpty() && QFileInfo(last).isDir() ? last : startFolder());
}

PhotoLibraryPanel::~PhotoLibraryPanel()
{
    ++m_generation;
    m_loader.reset();  // waits for the thumbnails under way; none reaches this panel after
}

QString PhotoLibraryPanel::startFolder()
{
    // The album's setting, where saved pictures go too; the chooser's own older setting still
    // counts for whoever has it in their settings file or environment.
    for (const char *key : {"device/albumFolder", "photos/folder"}) {
        const QString set = Config::string(QLatin1String(key)).trimmed();
        if (!set.isEmpty() && QFileInfo(set).isDir())
            return QFileInfo(set).absoluteFilePath();
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QStringList PhotoLibraryPanel::suffixes(Kind kind)
{
    if (kind == Kind::Movies)
        return {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp")};
}

void PhotoLibraryPanel::openFolder(const QString &path)
{
    const quint64 generation = ++m_generation;
    m_loader->pool.clear();
    m_folder = QFileInfo(path).absoluteFilePath();
    lastFolder(m_kind) = m_folder;
    m_grid->clear();
    // A folder opens at its top, whatever way down the one before was scrolled.
    m_grid->verticalScrollBar()->setValue(0);
    const QDir dir(m_folder);
    const bool atRoot = dir.isRoot();
    m_title->setText(atRoot ? m_folder : dir.dirName());
    m_title->setToolTip(m_folder);
    m_up->setVisible(!atRoot);

    QStringList patterns;
    for (const QString &suffix : suffixes(m_kind)) {
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    const QFileInfoList files =
        dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : folders) {
        auto *entry = new QListWidgetItem(m_folderIcon, f.fileName(), m_grid);
        entry->setData(Qt::UserRole, f.absoluteFilePath());
        entry->setData(Qt::UserRole + 1, true);
        entry->setToolTip(f.fileName());
    }
    QPointer<PhotoLibraryPanel> self(this);
    int thumbnails = 0;
    for (const QFileInfo &f : files) {
        auto *entry = new QListWidgetItem(m_fileIcon, f.fileName(), m_grid);
        const QString file = f.absoluteFilePath();
        entry->setData(Qt::UserRole, file);
        entry->setData(Qt::UserRole + 1, false);
        entry->setToolTip(f.fileName());
        if (m_kind != Kind::Pictures || thumbnails++ >= kPhotoMaxThumbnails)
            continue;
        m_loader->pool.start([self, generation, file] {
            const QImage image = photoThumbnail(file);
            if (image.isNull())
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, file, image] {
                    if (self)
                        self->thumbnailReady(generation, file, image);
                },
                Qt::QueuedConnection);
        });
    }
    const bool empty = files.isEmpty() && folders.isEmpty();
    m_grid->setVisible(!empty);
    m_empty->setVisible(empty);
}

void PhotoLibraryPanel::thumbnailReady(quint64 generation, const QString &path, const QImage &image)
{
    if (generation != m_generation)
        return;
    for (int row = 0; row < m_grid->count(); ++row) {
        QListWidgetItem *entry = m_grid->item(row);
        if (entry->data(Qt::UserRole).toString() == path) {
            entry->setIcon(QIcon(QPixmap::fromImage(image)));
            return;
        }
    }
}

QListWidgetItem *PhotoLibraryPanel::item(const QString &name) const
{
    for (int row = 0; row < m_grid->count(); ++row) {
        if (m_grid->item(row)->text() == name)
            return m_grid->item(row);
    }
    return nullptr;
}

void PhotoLibraryPanel::activate(QListWidgetItem *entry)
{
    if (!entry)
        return;
    const QString path = entry->data(Qt::UserRole).toString();
    if (entry->data(Qt::UserRole + 1).toBool()) {
        // On the next turn: the grid is in the middle of reporting this tap.
        QMetaObject::invokeMethod(this, [this, path] { openFolder(path); }, Qt::QueuedConnection);
        return;
    }
    if (std::exchange(m_chosen, true))
        return;  // a double click is one choice
    emit chosen(path);
}

bool PhotoLibraryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitCells();
    return QWidget::eventFilter(watched, event);
}

void PhotoLibraryPanel::fitCells()
{
    // The list lays its rows out in the width less the scroll indicator's, shown or not, and
    // starts a new row once a cell would reach past its last pixel.
    const int width = m_grid->maximumViewportSize().width() - kThinScrollIndicatorWidth - 1;
    const int columns = std::max(1, width / kPhotoCell);
    const QSize cell(width / columns, kPhotoThumb + kPhotoNameHeight + 6);
    if (m_grid->gridSize() != cell)
        m_grid->setGridSize(cell);
}

}  // namespace platform
