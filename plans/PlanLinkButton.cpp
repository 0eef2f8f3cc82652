/*
 * Shows a plan's state as a coloured one-line title followed by an arrow, either as a widget or
 * painted straight into a row. lookForState turns a state into the title, colour and arrow
 * picture. geometryFor computes the title, arrow and tap rectangles, and both paint and the widget
 * place their parts with it, so the two forms line up. The changeBtn methods restyle the widget
 * after construction, and a tap calls the stored block with the order id.
 */
#include "plans/PlanLinkButton.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

PlanLinkButton::Look PlanLinkButton::lookForState(const std::optional<QString> &state)
{
    // A null state counts as empty, and an empty or unknown state gets the look of a plan that is
    // not set yet.
    const QString s = state.value_or(QString());
    if (s == QLatin1String("sended"))
        return {QStringLiteral("查看教学计划(已发送)"), style::green(),
                QStringLiteral("新查看教学计划详情_green")};
    if (s == QLatin1String("not_send"))
        return {QStringLiteral("编辑教学计划(未发送)"), style::color(style::kPlanUnsent),
                QStringLiteral("新查看教学计划详情_orange.png")};
    if (s == QLatin1String("viewed"))
        return {QStringLiteral("查看教学计划(已查看)"), style::cyan(),
                QStringLiteral("新查看教学计划详情_cyan.png")};
    return {QStringLiteral("设置教学计划"), style::color(style::kPlanMissing),
            QStringLiteral("新查看教学计划详情_red.png")};
}

PlanLinkButton::Geometry PlanLinkButton::geometryFor(const QString &title, const QFont &font,
                                                     int height, QSize arrowSize)
{
    // One line, measured no wider than kMaxTitleWidth.
    const int width = qMin(QFontMetrics(font).horizontalAdvance(title), kMaxTitleWidth);
    // Worked example: height 30, a title measuring 120 (within kMaxTitleWidth) and a 16×16 arrow
    // give a 120×20 title rect at the origin, an arrow centred on (130, 10) and a 141×30 tap area.
    const int titleHeight = qMax(0, height - 10);
    Geometry g;
    g.title = QRect(0, 0, width, titleHeight);
    g.arrow = QRect(0, 0, arrowSize.width(), arrowSize.height());
    g.arrow.moveCenter(QPoint(width + 10, titleHeight / 2));
    g.tapArea = QRect(0, 0, width + arrowSize.width() + 5, titleHeight + 10);
    return g;
}

void PlanLinkButton::paint(QPainter *painter, const QPoint &origin, int height, const QFont &font,
                           const Look &look)
{
    const Geometry g = geometryFor(look.title, font, height);
    // save and restore keep the translation, font, pen and clip from carrying over into the rest
    // of the row's painting.
    painter->save();
    painter->translate(origin);
    painter->setFont(font);
    painter->setPen(look.color);
    // A title wider than the measure shows what fits in its one line.
    painter->setClipRect(g.title);
    painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.title);
    painter->setClipping(false);
    // If the picture cannot be found, the title appears alone.
    const QPixmap arrow = foundation::images::imageNamed(look.arrowPicture);
    if (!arrow.isNull())
        painter->drawPixmap(g.arrow, arrow);
    painter->restore();
}

PlanLinkButton::PlanLinkButton(const QRect &frame, const QFont &font, const QColor &textColor,
                               const QString &text, QWidget *parent)
    : QWidget(parent),
      m_title(new QLabel(this)),
      m_arrow(new QLabel(this)),
      m_button(new QPushButton(this)),
      m_color(textColor),
      m_picture(QString::fromUtf8(kDefaultArrow))
{
    setGeometry(frame);  // the owner's frame; an owner that lays the link out moves it
    m_title->setObjectName(QStringLiteral("buttonTextLabel"));
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setText(text);
    m_arrow->setObjectName(QStringLiteral("rightArrow"));
    // The arrow picture is scaled to whatever rectangle geometryFor or changeBtnImageFrame gives
    // it.
    m_arrow->setScaledContents(true);
    m_button->setObjectName(QStringLiteral("checkTeachPlan"));
    kit::styleLook(m_button, kit::ButtonRole::Plain, style::kBodyPoints);
    m_button->setAccessibleName(text);
    connect(m_button, &QPushButton::clicked, this, &PlanLinkButton::click);
    changeBtnTextColor(textColor);
    changeBtnImageName(m_picture);
    // Placed by hand with geometryFor, the measures by which list rows paint the link, so a
    // link looks the same as a widget and painted. The button covers the whole height at first.
    const Geometry g = geometryFor(text, font, frame.height());
    m_title->setGeometry(g.title);
    m_arrow->setGeometry(g.arrow);
    m_button->setGeometry(0, 0, g.tapArea.width(), frame.height());
    // Raised above both labels so that it receives the taps over them.
    m_button->raise();
}

QString PlanLinkButton::title() const { return m_title->text(); }

void PlanLinkButton::changeBtnTitle(const QString &title)
{
    m_title->setText(title);
    m_button->setAccessibleName(title);
    // fit measures the new title again and moves the arrow and the tap area to follow it.
    fit();
}

void PlanLinkButton::changeBtnTextColor(const QColor &color)
{
    m_color = color;
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color);
    m_title->setPalette(palette);
}

void PlanLinkButton::changeBtnImageName(const QString &picture)
{
    m_picture = picture;
    m_arrow->setPixmap(foundation::images::imageNamed(picture));
}

void PlanLinkButton::changeBtnTitle(const QString &title, const QColor &color,
                                    const QString &picture)
{
    // Colour and picture are set first so that fit works with the final arrow.
    changeBtnTextColor(color);
    changeBtnImageName(picture);
    changeBtnTitle(title);
}

void PlanLinkButton::changeBtnImageFrame(const QRect &rect)
{
    // Only the rect's size is used: the arrow keeps its centre and takes the new size, and the tap
    // area widens to the title plus the arrow plus 5.
    const QPoint centre = m_arrow->geometry().center();
    QRect arrow(0, 0, rect.width(), rect.height());
    arrow.moveCenter(centre);
    m_arrow->setGeometry(arrow);
    m_button->setGeometry(0, 0, m_title->width() + rect.width() + 5, m_title->height() + 10);
}

void PlanLinkButton::fit()
{
    // Passing the title's height plus 10 makes geometryFor return the same title height, so only
    // the widths change.
    const Geometry g = geometryFor(m_title->text(), m_title->font(), m_title->height() + 10,
                                   m_arrow->size());
    m_title->resize(g.title.width(), m_title->height());
    m_arrow->setGeometry(g.arrow);
    m_button->setGeometry(g.tapArea);
}

void PlanLinkButton::click()
{
    // With no block set, a tap does nothing.
    if (m_block)
        m_block(m_orderID);
}

}  // namespace plans
