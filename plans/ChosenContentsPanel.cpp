/*
 * Shows the ticked contents as a bottom sheet over a dimmed veil that covers the whole window. The
 * constructor builds the fixed parts once, sizes the veil to the window and calls rebuild, which
 * makes one button per content from m_chosen and then calls place to set the sheet's height from
 * heightFor. A tap on a row or on "清空全部" changes m_chosen first, rebuilds, and only then emits
 * removed or cleared. The panel never hides or deletes itself; it only emits closeRequested and
 * finishRequested for its owner to act on.
 */
#include "plans/ChosenContentsPanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// The natural height is 100 plus 50 per content. When that would leave less than a third of the
// screen above the sheet, the sheet takes two thirds instead. On a screen of 900, 5 contents give
// 350, since 550 stays above it; 12 contents would give 700 and leave 200 < 300, so the result is
// 600. Integer division rounds both thirds down.
int ChosenContentsPanel::heightFor(int count, int screenHeight)
{
    const int h = 100 + 50 * count;
    return screenHeight - h < screenHeight / 3 ? screenHeight * 2 / 3 : h;
}

ChosenContentsPanel::ChosenContentsPanel(const QList<CourseContent> &chosen, QWidget *window)
    : QWidget(window),
      m_chosen(chosen),
      m_box(new QWidget(this)),
      m_heading(kit::label(QString(), kit::TextRole::Body)),
      m_close(kit::button(QStringLiteral("关闭"), kit::ButtonRole::Text)),
      m_clear(kit::button(QStringLiteral("清空全部"), kit::ButtonRole::Text)),
      m_finish(kit::button(QStringLiteral("完成"), kit::ButtonRole::Primary))
{
    setObjectName(QStringLiteral("chosenContentsPanel"));
    m_box->setObjectName(QStringLiteral("chosenBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#chosenBox { background: %1; }").arg(QLatin1String(style::kWhite)));
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(10, 0, 10, 0);
    m_heading->setFixedHeight(40);
    head->addWidget(m_heading, 1);
    head->addWidget(m_close);
    column->addLayout(head);
    column->addWidget(kit::separator());
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listContent = new QWidget;
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // This stretch stays last: rows are inserted before it at their index, so they pack at the top
    // of the scroll area.
    m_list->addStretch(1);
    scroll->setWidget(listContent);
    column->addWidget(scroll, 1);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("chosenBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(50);
    bar->setStyleSheet(QStringLiteral("#chosenBar { background: %1; }").arg(QLatin1String(style::kBackground)));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 5, 10, 5);
    barRow->addWidget(m_clear);
    barRow->addStretch(1);
    m_finish->setFixedWidth(150);
    barRow->addWidget(m_finish);
    column->addWidget(bar);

    connect(m_close, &QPushButton::clicked, this, &ChosenContentsPanel::closeRequested);
    connect(m_finish, &QPushButton::clicked, this, &ChosenContentsPanel::finishRequested);
    connect(m_clear, &QPushButton::clicked, this, &ChosenContentsPanel::clearAll);
    // The sheet rises from the bottom of the window it lies over.
    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    // The stretch above the box pushes the box to the bottom of the veil; whatever the box's fixed
    // height leaves above it is the dimmed part.
    sheet->addStretch(1);
    sheet->addWidget(m_box);
    setGeometry(window->rect());  // the veil covers the window it lies over
    // This must come after setGeometry, because place sizes the sheet from the panel's own height,
    // which equals the window's height only from that line on.
    rebuild();
    show();
    raise();
}

void ChosenContentsPanel::rebuild()
{
    // Deleting the old buttons also takes them out of m_list, so the list never keeps a row for a
    // content already removed.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_heading->setText(QStringLiteral("已选内容(%1)").arg(m_chosen.size()));
    for (int i = 0; i < m_chosen.size(); ++i) {
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("chosenRow"));
        kit::styleLook(row, kit::ButtonRole::Plain, style::kBodyPoints);
        row->setAccessibleName(m_chosen.at(i).courseName);
        row->setFixedHeight(style::kRowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 0, 40, 0);
        auto *name = kit::label(m_chosen.at(i).courseName, kit::TextRole::Body);
        name->setFont(style::systemFont(15));
        auto *remove = kit::label(QStringLiteral("✕"), kit::TextRole::Secondary);
        for (QLabel *l : {name, remove}) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(l, l == name ? 1 : 0);
        }
        // The index is captured at build time. It stays right because every change to m_chosen is
        // followed by a rebuild that renumbers all rows.
        connect(row, &QPushButton::clicked, this, [this, i] { removeRow(i); });
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    place();
}

void ChosenContentsPanel::place()
{
    const int screen = height();
    const int h = heightFor(int(m_chosen.size()), screen);
    // True only when the two-thirds cap applied. When both heights happen to match, for example 10
    // contents on a screen of 900 (both 600), it stays false.
    m_limited = h != 100 + 50 * int(m_chosen.size());
    m_box->setFixedHeight(h);
    layout()->activate();
}

void ChosenContentsPanel::removeRow(int row)
{
    if (row < 0 || row >= m_chosen.size())
        return;
    const QString id = m_chosen.takeAt(row).courseId;
    // The rebuild comes before the emit so that a slot reading selectedArray or rows already sees
    // the list without this content.
    rebuild();
    emit removed(id);
}

void ChosenContentsPanel::clearAll()
{
    m_chosen.clear();
    rebuild();
    emit cleared();
}

void ChosenContentsPanel::mousePressEvent(QMouseEvent *event)
{
    // Only presses on the veil outside the sheet ask to close; presses that reach here from the
    // sheet's empty parts do nothing.
    if (!m_box->geometry().contains(event->position().toPoint()))
        emit closeRequested();
}

void ChosenContentsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::dim());
}

void ChosenContentsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new panel size reruns the height rule; the panel is resized by others, not here.
    place();
}

}  // namespace plans
