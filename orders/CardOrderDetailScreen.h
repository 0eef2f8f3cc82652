#pragma once

// "订单详情": one order of lesson hours placed with a teacher — its number, the hours and the
// amount, the teacher, the time and state of the order, the unit price, the hours bought and the
// total — with the detail's description asked of the marketplace when the screen loads. A paid
// order offers "续课" (further hours through the continue popup) and "查看课程"; an unpaid one
// offers cancelling (the opener's work, after a confirmation) and paying. Nothing in the client
// opens it yet: it is built for an opener that hands it an order.

#include "orders/CardOrder.h"
#include "orders/OrdersApi.h"

#include "shell/BaseScreen.h"

#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace foundation::ui {
class ConfirmPopup;
class LoadingOverlay;
}  // namespace foundation::ui

namespace orders {

class ContinueCoursePopup;

class CardOrderDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("CardOrderDetailViewController"); }

    // Where the detail and the continue request go: the marketplace, unless a preview hands in
    // canned answers.
    struct Source
    {
        std::function<foundation::net::ApiCall(const QString &orderId, foundation::net::ApiCallback)>
            detail;
        std::function<foundation::net::ApiCall(const QString &orderId, qint64 hours,
                                               foundation::net::ApiCallback)>
            continueOrder;
        static Source marketplace();
    };

    explicit CardOrderDetailScreen(QWidget *parent = nullptr);
    ~CardOrderDetailScreen() override;

    void setSource(Source source) { m_source = std::move(source); }
    // What the opener hands over before the screen is shown.
    void setMyOrderModel(const CardOrder &order) { m_order = order; }
    void setDeleteOrderBlock(std::function<void(int index, int row)> block)
    {
        m_deleteOrderBlock = std::move(block);
    }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    void setRow(int row) { m_row = row; }

    const CardOrder &myOrderModel() const { return m_order; }
    const CardOrderDetail &orderDetail() const { return m_detail; }
    // The pay-way text of the detail's "way" (shown on no row).
    QString payWayString() const;

    // The rows: "订单号", the hours card, the teacher, "下单时间", "订单状态", "单价",
    // "购买时长", "总课时费". `value(title)` is what the row of that title shows.
    QString value(const QString &title) const;
    QLabel *hoursLabel() const { return m_hoursLabel; }
    QLabel *bodyLabel() const { return m_bodyLabel; }
    QLabel *amountLabel() const { return m_amountLabel; }
    QWidget *teacherRow() const { return m_teacherRow; }
    // The bottom bar's buttons: "续课" / "查看课程" when paid, the cancel and pay buttons else.
    QPushButton *payButton() const { return m_payButton; }
    QPushButton *otherButton() const { return m_otherButton; }
    ContinueCoursePopup *continueCourseAlertView() const;
    foundation::ui::ConfirmPopup *informationAlterView() const;
    bool isLoadingShown() const { return !m_loading.isNull(); }

    // The bar's actions.
    void goOnBuyButtonClick();
    void myClassClick() {}
    void cancelClick();
    void payClick();
    // The teacher's own page.
    void teacherClicked();
    // Sends the continue request for `hours`.
    void addContinueCourseRequestWithCourseHours(qint64 hours);

protected:
    void viewDidLoad() override;

private:
    void createRows(QWidget *content);
    void createBar();
    void startLoading();
    void stopLoading();
    void orderDetailWithOrderId(const QString &orderId);

    Source m_source;
    CardOrder m_order;
    CardOrderDetail m_detail;
    std::function<void(int, int)> m_deleteOrderBlock;
    int m_currentIndex = 0;
    int m_row = 0;
    QScrollArea *m_table = nullptr;
    QHash<QString, QLabel *> m_values;
    QLabel *m_hoursLabel = nullptr;
    QLabel *m_bodyLabel = nullptr;
    QLabel *m_amountLabel = nullptr;
    QWidget *m_teacherRow = nullptr;
    QPushButton *m_payButton = nullptr;
    QPushButton *m_otherButton = nullptr;
    QPointer<ContinueCoursePopup> m_continue;
    QPointer<foundation::ui::ConfirmPopup> m_confirm;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    foundation::net::ApiCall m_detailCall;
    foundation::net::ApiCall m_continueCall;
};

}  // namespace orders
