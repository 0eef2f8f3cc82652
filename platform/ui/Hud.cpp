/*
 * Implements the progress HUD, a widget that covers its parent view and paints a dark rounded
 * panel with a spinner, a progress ring, an image and/or two lines of text. The static helpers
 * create a HUD on a view or the key window, find the newest unfinished one, and hide it. show and
 * the two hide overloads share m_hideToken, so that a newer call cancels a delayed hide that is
 * still waiting. hide fades the widget out and then calls done, which hides it, runs the
 * completion and deletes it if asked. panelRect and paintEvent size and lay out the panel with the
 * same steps, and linesWidth caches the balanced text widths they both use.
 */
#include "platform/ui/Hud.h"

#include "platform/core/TextCut.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace platform {

namespace {
constexpr int kHudFadeMs = 200;
// Side of the spinner and of the progress ring, in pixels.
constexpr int kIndicator = 37;
// Widest a panel's contents may be, margins included, before text wraps.
constexpr int kMaxPanel = 240;
// A HUD holds a line or two; a message of megabytes (a server's "msg") would cost seconds of
// text layout on the main thread at every paint.
constexpr qsizetype kMaxTextLength = 200;

QFont labelFont(bool bold)
{
    QFont f;
    f.setPixelSize(bold ? 16 : 12);
    f.setBold(bold);
    return f;
}
}  // namespace

Hud::Hud(QWidget *view) : QWidget(view), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("hud"));
    // Covers the whole view so that the dim layer and the centring use its full area, and watches
    // it so it can follow resizes.
    if (view) {
        setGeometry(view->rect());
        view->installEventFilter(this);
    }
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // Each tick moves 30°, one spoke, so a full turn of 12 ticks takes 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    // Created hidden; show() makes it visible.
    QWidget::hide();
}

Hud *Hud::showHUDAddedTo(QWidget *view, bool animated)
{
    if (!view)
        view = Window::keyWindow();
    if (!view)
        return nullptr;
    auto *hud = new Hud(view);
    hud->show(animated);
    return hud;
}

QList<Hud *> Hud::allHUDsForView(QWidget *view)
{
    if (!view)
        view = Window::keyWindow();
    QList<Hud *> out;
    if (!view)
        return out;
    for (QObject *child : view->children()) {
        auto *hud = qobject_cast<Hud *>(child);
        // Finished HUDs that are still fading out are not counted.
        if (hud && !hud->isFinished())
            out.append(hud);
    }
    return out;
}

Hud *Hud::HUDForView(QWidget *view)
{
    const auto all = allHUDsForView(view);
    // The last child is the one added most recently, so that is the HUD that gets hidden.
    return all.isEmpty() ? nullptr : all.last();
}

bool Hud::hideHUDForView(QWidget *view, bool animated)
{
    Hud *hud = HUDForView(view);
    if (!hud)
        return false;
    hud->hide(animated);
    return true;
}

Hud *Hud::text(const QString &text, QWidget *view, int ms)
{
    Hud *hud = showHUDAddedTo(view, true);
    if (!hud)
        return nullptr;
    hud->setMode(Text);
    hud->setLabelText(text);
    // Schedules the fade out after ms milliseconds, which gives a toast that dismisses itself.
    hud->hide(true, ms);
    return hud;
}

Hud *Hud::icon(const QString &text, const QPixmap &icon, QWidget *view, int ms)
{
    Hud *hud = showHUDAddedTo(view, true);
    if (!hud)
        return nullptr;
    hud->setMode(icon.isNull() ? Text : CustomView);
    hud->setCustomImage(icon);
    hud->setLabelText(text);
    hud->hide(true, ms);
    return hud;
}

void Hud::show(bool animated)
{
    m_finished = false;
    // A delayed hide still waiting sees a different token and does nothing.
    ++m_hideToken;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    QWidget::show();
    raise();
    if (m_mode == Indeterminate)
        m_spin->start();
    if (animated)
        Animation::fade(this, 0.0, 1.0, kHudFadeMs, {});
}

void Hud::hide(bool animated, int afterMs)
{
    const quint64 token = ++m_hideToken;
    // The timer is tied to this object, so a HUD that is already gone is not called.
    UiClock::instance().singleShot(afterMs, this, [this, animated, token] {
        // A later show() or hide() supersedes this one.
        if (token == m_hideToken)
            hide(animated);
    });
}

void Hud::hide(bool animated)
{
    // A second hide is ignored, so done runs once for each show.
    if (m_finished)
        return;
    m_finished = true;
    ++m_hideToken;
    m_spin->stop();
    // The fade's callback may run after the HUD has been destroyed; the guard skips done in that
    // case.
    QPointer<Hud> self = this;
    Animation::fade(this, 1.0, 0.0, animated ? kHudFadeMs : 0, [self] {
        if (self)
            self->done();
    });
}

void Hud::done()
{
    QWidget::hide();
    setGraphicsEffect(nullptr);
    emit wasHidden();
    // The completion is moved out before it runs, so it runs once and may set a new one.
    if (auto completion = std::move(m_completion))
        completion();
    if (m_removeOnHide) {
        // The event filter is removed before the HUD detaches from its parent, since it can no
        // longer reach that parent afterwards.
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }
}

void Hud::setMode(Mode mode)
{
    m_mode = mode;
    // The spinner runs only while an unfinished, visible HUD is in spinner mode; setting the mode
    // before show leaves show to start it.
    if (mode == Indeterminate && isVisible() && !m_finished)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void Hud::setLabelText(const QString &text)
{
    m_label = shownPart(text, kMaxTextLength);
    setAccessibleName(m_label);
    update();
}

void Hud::setYOffset(int offset)
{
    m_yOffset = offset;
    update();
}

void Hud::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void Hud::setDetailsLabelText(const QString &text)
{
    m_details = shownPart(text, kMaxTextLength);
    update();
}

void Hud::setCustomImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void Hud::setProgress(double progress)
{
    // Progress is clamped to 0–1, so 1.5 draws a full ring.
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void Hud::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

int Hud::linesWidth(const QString &text, bool bold) const
{
    // Balanced, so that a message a little longer than a line is not left with one character
    // alone under it.
    Lines &lines = bold ? m_labelLines : m_detailsLines;
    // Recomputed only when the text or margin changes; one cache serves the bold label and another
    // the details.
    if (lines.margin != m_margin || lines.text != text)
        lines = {text, m_margin, balancedWidth(text, labelFont(bold), kMaxPanel - 2 * m_margin)};
    return lines.width;
}

QRect Hud::panelRect() const
{
    const QFontMetrics big(labelFont(true));
    const QFontMetrics small(labelFont(false));
    const int textWidth = kMaxPanel - 2 * m_margin;
    int w = 0;
    int h = 0;
    // A CustomView with no image counts as text only.
    const bool hasPicture = m_mode != Text && !(m_mode == CustomView && m_image.isNull());
    if (hasPicture) {
        const QSize s = m_mode == CustomView ? m_image.deviceIndependentSize().toSize().boundedTo(QSize(textWidth, 120))
                                             : QSize(kIndicator, kIndicator);
        w = s.width();
        h = s.height();
    }
    if (!m_label.isEmpty()) {
        const QRect r = big.boundingRect(QRect(0, 0, linesWidth(m_label, true), 1000),
                                         Qt::TextWordWrap, m_label);
        w = std::max(w, r.width());
        h += (h ? 6 : 0) + r.height();
    }
    if (!m_details.isEmpty()) {
        const QRect r = small.boundingRect(QRect(0, 0, linesWidth(m_details, false), 1000),
                                           Qt::TextWordWrap, m_details);
        w = std::max(w, r.width());
        h += (h ? 4 : 0) + r.height();
    }
    // For example, a spinner with a label 80 wide and 20 high, and a margin of 20: w = max(37, 80)
    // = 80 and h = 37 + 6 + 20 = 63. Adding margins gives 120 and 103, and the square rule keeps w
    // at 120.
    w += 2 * m_margin;
    h += 2 * m_margin;
    // A panel around a picture is never narrower than high, as the platform's HUD draws it; a
    // wide message makes it wider, not taller, so no empty band is left under the text.
    if (hasPicture)
        w = std::max(w, h);
    // The panel stays 10px in from each side of the HUD, even if its content is wider.
    w = std::min(w, width() - 20);
    return QRect((width() - w) / 2, (height() - h) / 2 + m_yOffset, w, h);
}

void Hud::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dim)
        p.fillRect(rect(), QColor(0, 0, 0, 90));
    const QRect panel = panelRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 230));
    p.drawRoundedRect(panel, 10, 10);

    const int textWidth = panel.width() - 2 * m_margin;
    int y = panel.top() + m_margin;
    const int cx = panel.center().x();
    switch (m_mode) {
    case Indeterminate: {
        const QPoint c(cx, y + kIndicator / 2);
        for (int i = 0; i < 12; ++i) {
            // The spoke at m_angle gets alpha 255. Alpha drops by 200 × offset / 360 for each 30°
            // step further round, down to 72 for the spoke 330° on, which makes the trail of the
            // spin.
            const int alpha = 255 - ((i * 30 + 360 - m_angle) % 360) * 200 / 360;
            p.save();
            p.translate(c);
            p.rotate(i * 30);
            p.setPen(QPen(QColor(255, 255, 255, alpha), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(0, -9, 0, -17);
            p.restore();
        }
        y += kIndicator;
        break;
    }
    case Determinate: {
        const QRectF ring(cx - kIndicator / 2.0 + 2, y + 2, kIndicator - 4, kIndicator - 4);
        p.setPen(QPen(QColor(255, 255, 255, 90), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.setPen(QPen(Qt::white, 3));
        // Angles are in 1/16 degree. The arc starts at the top and a negative span runs clockwise,
        // so a progress of 0.25 sweeps −1440, a quarter turn.
        p.drawArc(ring, 90 * 16, int(-m_progress * 360 * 16));
        y += kIndicator;
        break;
    }
    case CustomView:
        if (!m_image.isNull()) {
            const QSize s = m_image.deviceIndependentSize().toSize().boundedTo(QSize(textWidth, 120));
            p.drawPixmap(QRect(cx - s.width() / 2, y, s.width(), s.height()), m_image);
            y += s.height();
        }
        break;
    case Text:
        break;
    }
    p.setPen(Qt::white);
    if (!m_label.isEmpty()) {
        // The 6px gap is added only when a picture was drawn above, which matches panelRect.
        if (y > panel.top() + m_margin)
            y += 6;
        p.setFont(labelFont(true));
        const int lines = std::min(textWidth, linesWidth(m_label, true));
        const QRect r(cx - lines / 2, y, lines, panel.bottom() - y);
        QRect used;
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_label, &used);
        // Continues below the text that was actually drawn, so the details line sits right under
        // the label.
        y = used.bottom() + 1;
    }
    if (!m_details.isEmpty()) {
        y += 4;
        p.setFont(labelFont(false));
        const int lines = std::min(textWidth, linesWidth(m_details, false));
        p.drawText(QRect(cx - lines / 2, y, lines, panel.bottom() - y),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_details);
    }
}

bool Hud::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps covering the parent view when it resizes; the event is still passed on to the base
    // filter.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
