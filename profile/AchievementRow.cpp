/*
 * Paints one row of the achievements list and turns taps on its delete pill into
 * deleteTapped(row). paintRow reads the row's Achievement from the AchievementListModel, draws its
 * picture from the shared image cache, lays a dark caption bar with the title over the picture's
 * lower edge and draws the delete pill. editorEvent hit-tests the same rectangle, since both take
 * it from deleteRect.
 */
#include "profile/AchievementRow.h"

#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/ImageLoader.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace profile {

namespace style = foundation::style;

namespace {

constexpr int kInset = 12;

}  // namespace

// Height follows the screen width, e.g. 375 points wide gives 375 * 2 / 3 + 8 = 258.
int AchievementRowDelegate::height()
{
    // The pictures are 3:2.
    return platform::Device::screenSizePoints().width() * 2 / 3 + 8;
}

QRect AchievementRowDelegate::deleteRect(const QRect &rowRect)
{
    // 12 in from the row's right edge and 20 below its top. E.g. a row spanning x 0..374 gives x
    // 306 and a 48×26 pill, whose 13 radius rounds both ends fully.
    return QRect(rowRect.right() - kInset - 56, rowRect.top() + kInset + 8, 48, 26);
}

QString AchievementRowDelegate::shownTitle(const Achievement &achievement)
{
    const QString title = platform::valueText(achievement.title);
    // Used both for painting and as the model's describer, so both show the same text.
    return title.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  ") + title;
}

void AchievementRowDelegate::paintRow(QPainter *painter, const QRect &rect,
                                      const QModelIndex &index) const
{
    const Achievement &a = AchievementListModel::of(index)->row(index.row());
    const QRect picture = rect.adjusted(kInset, kInset, -kInset, -4);
    painter->fillRect(picture, style::background());
    // The picture comes through the web image cache; the row is painted again when it arrives.
    const QUrl url = foundation::webImage::replaceUrl(platform::valueText(a.url_new));
    QPixmap pixmap = platform::ImageLoader::shared().cached(url);
    if (pixmap.isNull() && url.isValid()) {
        auto *view = qobject_cast<QAbstractItemView *>(parent());
        QWidget *viewport = view ? view->viewport() : nullptr;
        platform::ImageLoader::shared().load(url, viewport, [viewport](const QPixmap &, bool ok) {
            if (ok && viewport)
                viewport->update();
        });
    }
    if (!pixmap.isNull()) {
        painter->save();
        painter->setClipRect(picture);
        // Scaled to cover the whole picture area, then clipped: a 1242×828 image in a 351×242 area
        // becomes 363×242, centred, with 6 pixels cut on each side.
        const QSize fitted = pixmap.size().scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawPixmap(QRect(picture.center() - QPoint(fitted.width() / 2, fitted.height() / 2),
                                  fitted),
                            pixmap);
        painter->restore();
    }
    // 31 high starting at bottom − 30, so the bar ends exactly on the picture's last row.
    const QRect titleBar(picture.left(), picture.bottom() - 30, picture.width(), 31);
    painter->fillRect(titleBar, foundation::style::color(foundation::style::kBlack, foundation::style::kCaptionDimAlpha));
    painter->setPen(style::white());
    painter->setFont(style::systemFont(14));
    painter->drawText(titleBar, Qt::AlignLeft | Qt::AlignVCenter,
                      elided(shownTitle(a), painter->font(), titleBar.width() - 8));

    const QRect del = deleteRect(rect);
    QPainterPath pill;
    pill.addRoundedRect(del, 13, 13);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(pill, style::warning());
    painter->setFont(style::systemFont(13));
    painter->drawText(del, Qt::AlignCenter, QStringLiteral("删除"));
}

bool AchievementRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the pill counts. It is consumed, so the base delegate
        // does not handle it too.
        if (mouse->button() == Qt::LeftButton &&
            deleteRect(option.rect).contains(mouse->position().toPoint())) {
            emit deleteTapped(index.row());
            return true;
        }
    }
    return RowDelegate::editorEvent(event, model, option, index);
}

}  // namespace profile
