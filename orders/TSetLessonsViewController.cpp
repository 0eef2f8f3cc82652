/*
 * Shows the "设置课时" page as a white strip holding the order number. setWithOrder may be called
 * before or after viewDidLoad: it always stores the id but writes the label only once the label
 * exists, and viewDidLoad replays the stored id right after building the label.
 */
#include "orders/TSetLessonsViewController.h"

#include "foundation/model/KWUserData.h"
#include "foundation/ui/KWStyle.h"
#include "platform/core/Device.h"
#include "shell/KWClassRegistry.h"

#include <QLabel>
#include <QVBoxLayout>

TSetLessonsViewController::TSetLessonsViewController(QWidget *parent)
    : KWBasicViewController(parent)
{
}

void TSetLessonsViewController::setWithOrder(const QString &orderId)
{
    m_ordStr = orderId;
    // Before viewDidLoad the label is still null, so only the stored id changes here.
    if (m_orderLabel)
        m_orderLabel->setText(QStringLiteral("订单号：%1").arg(orderId));
}

void TSetLessonsViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("设置课时"));
    auto *content = new QWidget(this);
    content->setGeometry(0, 10, platform::Device::screenSizePoints().width(), 60);
    content->setStyleSheet(QStringLiteral("background: #ffffff;"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 0, 15, 0);
    m_orderLabel = new QLabel(content);
    m_orderLabel->setObjectName(QStringLiteral("orderLabel"));
    m_orderLabel->setFont(KWStyle::systemFont(15));
    m_orderLabel->setStyleSheet(QStringLiteral("color: %1;").arg(KWStyle::kText));
    layout->addWidget(m_orderLabel);
    content->show();
    // Writes the id given by any earlier setWithOrder call into the label just built.
    setWithOrder(m_ordStr);
}

void TSetLessonsViewController::viewWillDisappear(bool animated)
{
    KWBasicViewController::viewWillDisappear(animated);
    // Each time the page disappears, the shared user data's IsShowBool flag is set back to false.
    KWUserData::sharedUserData().setIsShowBool(false);
}

KW_REGISTER_CLASS(TSetLessonsViewController)
