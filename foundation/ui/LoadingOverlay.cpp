/*
 * Provides two white veils that carry the loading animation and caption. LoadingOverlay places its
 * 90-point box once, from the screen size, and leaves stopping its picture and deleting it to the
 * caller. showLoading instead builds a GifLoadingOverlay that follows its view's size and
 * recentres its box, and records it in a process-wide hash keyed by the view. hideLoading and
 * loadingOverlay read that record, and a view's entry is removed when the view is destroyed.
 */
#include "foundation/ui/LoadingOverlay.h"

#include "foundation/ui/AnimatedImage.h"
#include "foundation/ui/Style.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Device.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace foundation::ui {

namespace {

const QString kLoadingText = QStringLiteral("正在加载中...");

// White at 50 % over what is loading.
QColor veil() { return style::color(style::kWhite, 128); }

QString loadingPicture()
{
    return platform::AppPaths::bundleResource(QStringLiteral("loading"), QStringLiteral("gif"));
}

// The caption is body text on the white veil: white text there could not be read.
QLabel *loadingLabel(const QRect &frame, QWidget *parent)
{
    auto *label = new QLabel(kLoadingText, parent);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(14);
    label->setFont(f);
    label->setStyleSheet(
        QStringLiteral("background: transparent; color: %1;").arg(QLatin1String(style::kText)));
    return label;
}

// The overlay that showLoading builds; it follows the size of the view it covers.
class GifLoadingOverlay final : public QWidget
{
public:
    // The 90×110 box stacks a 90×90 picture over a 20-point caption.
    explicit GifLoadingOverlay(QWidget *view) : QWidget(view)
    {
        setObjectName(QStringLiteral("ADGifLoadingOverlay"));
        m_box = new QWidget(this);
        m_box->resize(90, 110);
        gif = new AnimatedImage(QRect(0, 0, 90, 90), loadingPicture(), m_box);
        loadingLabel(QRect(0, 90, 90, 20), m_box);
        view->installEventFilter(this);
        // The geometry is set before place, so the first placement uses the view's size.
        setGeometry(view->rect());
        place();
    }
    AnimatedImage *gif;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), veil());
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returns false so the view still handles its own resize.
        return false;
    }

private:
    // For a 375×667 overlay, cx = 187.5 and cy = 333.5 × 0.774 ≈ 258.1, so the box moves to (142,
    // 203).
    void place()
    {
        // Centre at the overlay's horizontal centre and at 0.774 of its vertical centre.
        const double cx = width() / 2.0;
        const double cy = height() / 2.0 * 0.774;
        m_box->move(int(cx - 45), int(cy - 55));
    }
    QWidget *m_box;
};

struct Remembered
{
    // Guarded pointers turn null when the overlay or picture is deleted, so a stale entry never
    // points at freed widgets.
    QPointer<QWidget> overlay;
    QPointer<AnimatedImage> gif;
};

QHash<const QWidget *, Remembered> &remembered()
{
    static QHash<const QWidget *, Remembered> map;
    return map;
}

}  // namespace

LoadingOverlay::LoadingOverlay(const QRect &frame, QWidget *parent) : BaseWidget(frame, parent)
{
    setObjectName(QStringLiteral("LoadingOverlay"));
    createViews();
}

void LoadingOverlay::createViews()
{
    const QSize screen = platform::Device::screenSizePoints();
    m_imageView = new QWidget(this);
    // For a 375×667 screen the box lands at ((375 − 90) / 2, (667 − 134) / 2) = (142, 266),
    // measured within this overlay.
    m_imageView->setGeometry((screen.width() - 90) / 2, (screen.height() - 90 - 44) / 2, 90, 90);
    // The 70-point picture sits 10 points in from each side of the 90-point box, and the caption
    // sits under it at 70.
    m_gifView = new AnimatedImage(QRect(10, 0, 70, 70), loadingPicture(), m_imageView);
    m_tapLabel = loadingLabel(QRect(0, 70, 90, 20), m_imageView);
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), veil());
}

void showLoading(QWidget *view)
{
    if (!view)
        return;
    auto *overlay = new GifLoadingOverlay(view);
    overlay->show();
    overlay->raise();
    // Only the first showLoading on a view connects destroyed, so one view never gets two removal
    // handlers.
    if (!remembered().contains(view)) {
        QObject::connect(view, &QObject::destroyed, [view] { remembered().remove(view); });
    }
    // Overwrites any earlier record, so hideLoading reaches only the newest overlay.
    remembered()[view] = {overlay, overlay->gif};
}

void hideLoading(QWidget *view)
{
    if (!view)
        return;
    auto it = remembered().find(view);
    if (it == remembered().end())
        return;
    if (it->gif)
        it->gif->stopGif();
    if (it->overlay) {
        it->overlay->hide();
        // Unparenting at once takes it out of the view's children before the deferred delete.
        it->overlay->setParent(nullptr);
        it->overlay->deleteLater();
    }
    // The entry stays with null pointers, so a later showLoading does not connect destroyed a
    // second time.
    it->overlay = nullptr;
    it->gif = nullptr;
}

QWidget *loadingOverlay(QWidget *view)
{
    const auto it = remembered().constFind(view);
    return it == remembered().constEnd() ? nullptr : it->overlay.data();
}

}  // namespace foundation::ui
