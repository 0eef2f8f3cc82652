/*
 * Helpers shared by the wallet screens: a loading overlay tracked through a caller-owned QPointer
 * slot, message and two-button alerts, preview-stage helpers for sign-in, fixture replies and
 * adding a card, an edit rule that reduces each change to a replaced range, boxed panels, scaled
 * or round pictures, an empty-state view, and the tappable MenuRow. showLoading and hideLoading
 * are paired through the same slot: the slot being non-null is what marks the overlay as shown,
 * and hideLoading nulls it so a later showLoading builds a fresh one.
 */
#include "wallet/WalletUi.h"

#include "foundation/net/Api.h"
#include "wallet/WalletApi.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/PreviewSession.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wallet::ui {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

void showLoading(QPointer<foundation::ui::LoadingOverlay> &slot)
{
    // One overlay per slot: a second showLoading while the first is up does nothing, so overlays
    // never stack.
    if (slot)
        return;
    auto *window = platform::Window::keyWindow();
    // With no key window nothing is shown and the slot stays null, so a later hideLoading is a
    // no-op.
    if (!window)
        return;
    const QSize screen = platform::Device::screenSizePoints();
    slot = new foundation::ui::LoadingOverlay(QRect(0, 64, screen.width(), screen.height() - 64));
    window->addOverlay(slot);
    // Over the window below its bar, whatever screen is shown: an overlay, in no layout.
    slot->setGeometry(QRect(0, 64, window->width(), window->height() - 64));
    slot->show();
    slot->raise();
}

void hideLoading(QPointer<foundation::ui::LoadingOverlay> &slot)
{
    if (!slot)
        return;
    slot->hide();
    // Deleted on a later pass of the event loop rather than at once, and the slot is cleared so
    // the screen reads as not loading straight away.
    slot->deleteLater();
    slot = nullptr;
}

void alert(const QString &title, const QString &message, const QString &button,
           std::function<void()> action)
{
    platform::AlertController::showMessage(title, message, button, std::move(action));
}

void ask(const QString &title, const QString &message, const QString &first,
         const QString &second, std::function<void()> onFirst, std::function<void()> onSecond)
{
    auto *alert = new platform::AlertController(title, message);
    // The first button takes the default style and the second the cancel style; either action may
    // be empty.
    alert->addButton(first, platform::AlertController::Default, std::move(onFirst));
    alert->addButton(second, platform::AlertController::Cancel, std::move(onSecond));
    alert->show();
}

foundation::net::ApiResult fixtureReply(const char *json)
{
    return foundation::net::readReply(QByteArray(json));
}

void clearMessages(QWidget *window)
{
    for (platform::Hud *hud : platform::Hud::allHUDsForView(window))
        hud->hide(false);
}

bool previewSignIn(platform::ScreenStage &stage)
{
    return shell::previewSession::signIn(stage, 100);
}

void previewAddCard(platform::ScreenStage &stage, const QString &bank, const QString &number)
{
    bool done = false;
    foundation::net::ApiCall call = walletApi::addCard(
        QStringLiteral("王小明"), bank, number, [&](const foundation::net::ApiResult &) { done = true; });
    // Waits up to 100 settles of 30 each, stopping as soon as the reply sets done; the call handle
    // stays alive in call for the whole loop.
    for (int i = 0; i < 100 && !done; ++i)
        stage.settle(30);
}

void installEditRule(QLineEdit *field, EditCheck accepts)
{
    foundation::ui::editRules::install(field, [accepts](const QString &current, QString &proposed) {
        // Reduces any edit to one replaced span: the common prefix, then the common suffix,
        // bounded so it never overlaps the prefix. Example: "1234" becoming "12a34" gives prefix 2
        // and suffix 2, so range 4-2-2 = 0 and the inserted text is "a". For "aa" becoming "aaa"
        // the prefix is 2, the suffix bound is 0, and the result is range 0 with "a".
        int prefix = 0;
        while (prefix < current.size() && prefix < proposed.size() &&
               current.at(prefix) == proposed.at(prefix))
            ++prefix;
        int suffix = 0;
        while (suffix < current.size() - prefix && suffix < proposed.size() - prefix &&
               current.at(current.size() - 1 - suffix) ==
                   proposed.at(proposed.size() - 1 - suffix))
            ++suffix;
        const int range = int(current.size()) - prefix - suffix;
        // The check gets the old text, the number of characters replaced and the new characters;
        // the span's start is not passed on.
        return accepts(current, range, proposed.mid(prefix, proposed.size() - prefix - suffix));
    });
}

QFrame *framedPanel(const QColor &line, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    fill(panel, style::white());
    // A plain box draws its line in the panel's text colour; labels inside keep their own.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, line);
    panel->setPalette(palette);
    return panel;
}

void setPicture(QLabel *label, const QString &name, const QSize &size, bool round)
{
    // Scaled to the device pixel ratio for a sharp image; KeepAspectRatio can leave it smaller
    // than size on one side.
    QPixmap picture = platform::Images::named(name, size).scaled(
        size * label->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(label->devicePixelRatioF());
    if (round) {
        QPixmap clipped(picture.size());
        clipped.setDevicePixelRatio(picture.devicePixelRatio());
        clipped.fill(Qt::transparent);
        QPainter p(&clipped);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The clip uses logical coordinates, so a non-square size gives an ellipse rather than a
        // circle.
        path.addEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
        p.setClipPath(path);
        p.drawPixmap(0, 0, picture);
        p.end();
        picture = clipped;
    }
    label->setPixmap(picture);
    label->setFixedSize(size);
}

QWidget *emptyState(const QString &text, QWidget *host)
{
    auto *view = new QWidget(host);
    view->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 50, 0, 0);
    column->setSpacing(20);
    auto *picture = new QLabel(view);
    setPicture(picture, QStringLiteral("失望表情.png"), QSize(100, 100));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *line = kit::label(text, kit::TextRole::Secondary, view);
    line->setObjectName(QStringLiteral("emptyText"));
    line->setAlignment(Qt::AlignCenter);
    line->setFixedHeight(30);
    column->addWidget(line);
    column->addStretch(1);
    // Laid over the top of whatever list the host shows, not into the host's layout.
    view->setGeometry(0, 0, host->width(), 250);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->show();
    view->raise();
    return view;
}

MenuRow::MenuRow(const QString &icon, const QString &title, QWidget *parent)
    : QWidget(parent),
      m_title(kit::label(title, kit::TextRole::Body)),
      m_value(kit::label(QString(), kit::TextRole::Caption)),
      m_line(kit::separator())
{
    setFixedHeight(style::kRowHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(style::kMargin, 0, 15, 0);
    row->setSpacing(10);
    // An empty icon name leaves out the picture, and the title then starts at the margin.
    if (!icon.isEmpty()) {
        auto *picture = new QLabel(this);
        setPicture(picture, icon, QSize(28, 28));
        row->addWidget(picture);
    }
    row->addWidget(m_title);
    row->addStretch(1);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    auto *arrow = new QLabel(this);
    setPicture(arrow, QStringLiteral("右箭头.png"), QSize(7, 12));
    row->addWidget(arrow);
    column->addLayout(row, 1);
    column->addWidget(m_line);
}

void MenuRow::setValue(const QString &value)
{
    m_value->setText(value);
    m_value->setAccessibleName(value);
}

void MenuRow::setLineVisible(bool visible) { m_line->setVisible(visible); }

void MenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks only when the release lands inside the row, so a press dragged off the row is not a
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void MenuRow::paintEvent(QPaintEvent *)
{
    // A plain QWidget paints no background of its own, so the row fills itself white.
    QPainter(this).fillRect(rect(), style::white());
}

}  // namespace wallet::ui
