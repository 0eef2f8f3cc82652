#include "mine/AddCoursePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>

namespace mine {

namespace kit = foundation::ui::kit;

AddCoursePanel::AddCoursePanel(QWidget *parent) : BaseWidget(parent)
{
    setObjectName(QStringLiteral("addCoursePanel"));
    resize(335, 130);
    m_timeLabel = kit::label(QStringLiteral("开始时间"), kit::TextRole::Body, this);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setGeometry(15, 15, 305, 30);
    m_overTimeLabel = kit::label(QStringLiteral("结束时间"), kit::TextRole::Body, this);
    m_overTimeLabel->setObjectName(QStringLiteral("overTimeLabel"));
    m_overTimeLabel->setGeometry(15, 50, 305, 30);
    m_cycle = new QLineEdit(this);
    m_cycle->setPlaceholderText(QStringLiteral("周期"));
    m_cycle->setGeometry(15, 85, 305, 30);
    layoutViews();
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("alterLabelLength"), this,
        [this](const platform::Notification &) { alterLabelLengthAction(); });
}

AddCoursePanel::~AddCoursePanel() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void AddCoursePanel::layoutViews()
{
    const QString border = QStringLiteral("border: 0.5px solid %1;").arg(foundation::style::kSeparator);
    setStyleSheet(QStringLiteral("QWidget#addCoursePanel { %1 }").arg(border));
    for (QLabel *label : {m_timeLabel.data(), m_overTimeLabel.data()})
        if (label)
            label->setStyleSheet(border);
}

void AddCoursePanel::alterLabelLengthAction()
{
    for (QLabel *label : {m_timeLabel.data(), m_overTimeLabel.data()})
        if (label)
            label->resize(label->width() - 40, label->height());
}

}  // namespace mine
