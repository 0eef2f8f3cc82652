/*
 * Builds the add-course panel as one column of three fixed 305×30 rows: the two time labels and
 * the cycle field, each pinned top-left, with a stretch below taking the rest. The panel is framed
 * by a style sheet. From construction until destruction it observes "alterLabelLength" on the
 * default notification center, and each notice shrinks both labels and lays the column out again.
 */
#include "mine/AddCoursePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;

namespace {
constexpr int kRowWidth = 305;
constexpr int kRowHeight = 30;
}  // namespace

AddCoursePanel::AddCoursePanel(QWidget *parent) : BaseWidget(parent)
{
    setObjectName(QStringLiteral("addCoursePanel"));
    resize(335, 130);
    auto *column = new QVBoxLayout(this);
    // The panel keeps its size; the labels keep theirs as the notices narrow them.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(5);
    m_timeLabel = kit::label(QStringLiteral("开始时间"), kit::TextRole::Body, this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_overTimeLabel = kit::label(QStringLiteral("结束时间"), kit::TextRole::Body, this);
    m_overTimeLabel->setObjectName(QStringLiteral("overTimeLabel"));
    m_cycle = new QLineEdit(this);
    m_cycle->setPlaceholderText(QStringLiteral("周期"));
    for (QWidget *row : {static_cast<QWidget *>(m_timeLabel.data()),
                         static_cast<QWidget *>(m_overTimeLabel.data()), static_cast<QWidget *>(m_cycle)}) {
        // The fixed size keeps the layout from resizing any row. After this, only
        // alterLabelLengthAction changes the labels' width.
        row->setFixedSize(kRowWidth, kRowHeight);
        column->addWidget(row, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    column->addStretch(1);
    // Activating here places the rows at once instead of waiting for the first show.
    column->activate();
    layoutViews();
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("alterLabelLength"), this,
        [this](const platform::Notification &) { alterLabelLengthAction(); });
}

// The observer lambda captures this, so it must be removed before the panel is destroyed, or the
// center could call into a dead object.
AddCoursePanel::~AddCoursePanel() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void AddCoursePanel::layoutViews()
{
    // One rule of the panel frames the panel and its two time labels alike.
    setStyleSheet(QStringLiteral("QWidget#addCoursePanel, QLabel#timeLabel, QLabel#overTimeLabel"
                                 " { border: 0.5px solid %1; }")
                      .arg(QLatin1String(foundation::style::kSeparator)));
}

void AddCoursePanel::alterLabelLengthAction()
{
    // Each notice shrinks a label from its current width, so notices stack: 305 becomes 265, then
    // 225. A label whose QPointer has gone null is skipped.
    for (QLabel *label : {m_timeLabel.data(), m_overTimeLabel.data()})
        if (label)
            label->setFixedWidth(label->width() - 40);
    // Re-activating applies the new fixed widths immediately.
    if (layout())
        layout()->activate();
}

}  // namespace mine
