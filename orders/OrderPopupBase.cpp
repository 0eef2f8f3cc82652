/*
 * Builds the frame shared by the order popups: a full-screen view painted in a chosen colour, a
 * hand-placed card, and on the card a vertical column that starts with the title and close row.
 * Subclasses append to that column in order, through the add helpers: rules, detail-row grids, a
 * wide answer or a pair of foot answers. Labels of a detail row are made with detailLabel and can
 * be grown with fitToLines once the column has been laid out. Slide-out and removal go to the
 * shared slide-out helpers.
 */
#include "orders/OrderPopupBase.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace orders {

using foundation::ui::PopupBox;
using foundation::ui::SeparatorLine;
namespace kit = foundation::ui::kit;

namespace {

// How many lines `text` takes at `width` in `font`, breaking where a wrapping label would.
int lineCount(const QString &text, const QFont &font, int width)
{
    // An empty text still takes one line, so an empty value keeps one row's height.
    if (text.isEmpty())
        return 1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Each line made at `width` takes the next stretch of text, so the count is how many lines the
    // wrap needs. A word wider than the line breaks anywhere.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

}  // namespace

OrderPopupBase::OrderPopupBase(const QRect &frame, int cardHeight, int cardTop,
                               const QString &title, int titleFontSize, const QColor &titleColor,
                               QWidget *parent)
    : shell::OrderPopup(frame, parent)
{
    m_backview = new PopupBox(this, 3);
    m_backview->setObjectName(QStringLiteral("backview"));
    // Placed by hand: the card is not always centred, slides in and out and rises above the
    // keyboard.
    m_backview->setGeometry(10, cardTop, width() - 20, cardHeight);
    m_column = new QVBoxLayout(m_backview);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_headRow = new QWidget(m_backview);
    // The header layout has no top or bottom margin, so the 20-high title and the 40-high close
    // button are centred vertically in this row.
    m_headRow->setFixedHeight(40);
    m_head = new QHBoxLayout(m_headRow);
    m_head->setContentsMargins(10, 0, 0, 0);
    m_head->setSpacing(0);
    m_column->addWidget(m_headRow);

    m_titleLabel = kit::label(title, kit::TextRole::Body, m_headRow);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFixedHeight(20);
    m_titleLabel->setFont(foundation::style::systemFont(titleFontSize));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, titleColor);
    m_titleLabel->setPalette(palette);
    m_head->addWidget(m_titleLabel, 1);

    m_closeBtn = kit::iconButton(QStringLiteral("pop_close@3x.png"), QStringLiteral("关闭"),
                                 QSize(40, 40), m_headRow);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    // When the icon image cannot be loaded, the button shows a text cross so it stays visible.
    if (m_closeBtn->icon().isNull())
        m_closeBtn->setText(QStringLiteral("×"));
    m_head->addWidget(m_closeBtn);
}

void OrderPopupBase::setHeadHeight(int height) { m_headRow->setFixedHeight(height); }

SeparatorLine *OrderPopupBase::addRule(const QColor &color)
{
    SeparatorLine *line = rule(color, Qt::Horizontal, m_backview);
    m_column->addWidget(line);
    return line;
}

SeparatorLine *OrderPopupBase::rule(const QColor &color, Qt::Orientation orientation,
                                    QWidget *parent)
{
    auto *line = new SeparatorLine(color, parent);
    // Horizontal rules are one point high and vertical ones one point wide; the layout stretches
    // the other side.
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

QGridLayout *OrderPopupBase::addDetailRows(int top, int right)
{
    auto *rows = new QGridLayout;
    rows->setContentsMargins(10, top, right, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(10);
    // The left margin of 10 plus the caption column's minimum of 75 puts values 85 points in. The
    // value column takes all the remaining width.
    rows->setColumnMinimumWidth(0, 75);
    rows->setColumnStretch(1, 1);
    m_column->addLayout(rows);
    return rows;
}

QLabel *OrderPopupBase::detailLabel(const QString &text, int points, const QString &name)
{
    QLabel *label = kit::label(text, kit::TextRole::Body, m_backview);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(foundation::style::systemFont(points));
    // Every detail label starts exactly one row high; fitToLines is the only helper here that
    // changes that.
    label->setFixedHeight(kDetailRow);
    return label;
}

void OrderPopupBase::fitToLines(QLabel *value, int most)
{
    // The width the value has once laid out: the card's width is fixed from the start.
    m_column->activate();
    // Three wrapped lines with `most` 2 give 2 × 20 = 40 points. An empty value stays at 20.
    const int lines = qMin(most, lineCount(value->text(), value->font(), value->width()));
    value->setFixedHeight(lines * kDetailRow);
    m_column->activate();
}

QPushButton *OrderPopupBase::footAnswer(const QString &title, kit::ButtonRole role,
                                        const QString &name, int points, int height)
{
    auto *b = new QPushButton(title, m_backview);
    b->setObjectName(name);
    kit::styleLook(b, role, points);
    b->setFixedHeight(height);
    // Expanding width lets two answers in one row share it equally.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

QPushButton *OrderPopupBase::addWideAnswer(const QString &title, kit::ButtonRole role,
                                           const QString &name, int height)
{
    // A wide answer always has a 15-point title, the footAnswer default.
    QPushButton *b = footAnswer(title, role, name, 15, height);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(b);
    m_column->addLayout(row);
    return b;
}

SeparatorLine *OrderPopupBase::addFootAnswers(QPushButton *left, QPushButton *right,
                                              const QColor &divider)
{
    SeparatorLine *line = rule(divider, Qt::Vertical, m_backview);
    auto *answers = new QHBoxLayout;
    // Between margins of 5, the two answers split what is left after 5 + 1 + 4 points around the
    // divider. On a 355-wide card that is 335, so 167 and 168.
    answers->setContentsMargins(5, 0, 5, 0);
    answers->setSpacing(0);
    answers->addWidget(left, 1);
    answers->addSpacing(5);
    answers->addWidget(line);
    answers->addSpacing(4);
    answers->addWidget(right, 1);
    m_column->addLayout(answers);
    return line;
}

QColor OrderPopupBase::overlayColor()
{
    return foundation::style::color(foundation::style::kVeilGrey, foundation::style::kVeilAlpha);
}

QRect OrderPopupBase::screenBounds()
{
    return QRect(QPoint(), platform::Device::screenSizePoints());
}

void OrderPopupBase::setBackgroundColor(const QColor &color)
{
    m_background = color;
    // update repaints the dim background with the new colour. Until it is set, the colour is
    // transparent.
    update();
}

void OrderPopupBase::slideOut(int ms) { foundation::ui::slideOut::slideOut(this, this, ms); }

void OrderPopupBase::removeFromSuperview() { foundation::ui::slideOut::removeFromSuperview(this); }

// The whole popup is painted in the chosen background; the card paints itself on top.
void OrderPopupBase::paintEvent(QPaintEvent *) { paintDim(this, m_background); }

}  // namespace orders
