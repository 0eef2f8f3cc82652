#include "orders/OrderAcceptanceScreen.h"

#include "foundation/model/UiState.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orders {

using foundation::model::UiState;
using shell::BaseScreen;

OrderAcceptanceScreen::OrderAcceptanceScreen(QWidget *parent) : BaseScreen(parent) {}

void OrderAcceptanceScreen::setWithOrder(const QString &orderId)
{
    m_ordStr = orderId;
    if (m_orderLabel)
        m_orderLabel->setText(QStringLiteral("订单号：%1").arg(orderId));
}

void OrderAcceptanceScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置课时"));
    auto *content = new QWidget(this);
    content->setGeometry(0, 10, platform::Device::screenSizePoints().width(), 60);
    content->setStyleSheet(QStringLiteral("background: #ffffff;"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 0, 15, 0);
    m_orderLabel = new QLabel(content);
    m_orderLabel->setObjectName(QStringLiteral("orderLabel"));
    m_orderLabel->setFont(foundation::style::systemFont(15));
    m_orderLabel->setStyleSheet(QStringLiteral("color: %1;").arg(foundation::style::kText));
    layout->addWidget(m_orderLabel);
    content->show();
    setWithOrder(m_ordStr);
}

void OrderAcceptanceScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    UiState::shared().setIsShowBool(false);
}

KW_REGISTER_CLASS(OrderAcceptanceScreen, "TSetLessonsViewController")

}  // namespace orders
