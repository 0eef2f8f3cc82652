#pragma once

// "取消确认理由": the student who booked the lessons of an order says why they refuse to confirm
// them — one of three fixed reasons or one of their own — and the reason goes to the marketplace
// as a complaint about the order with the hours concerned; then the screen closes. Nothing in
// the client opens it yet: it is built for an opener that hands it the order.

#include "orders/OrdersApi.h"

#include "shell/BaseScreen.h"

#include <QPointer>

class QPushButton;
class QScrollArea;

namespace foundation::ui {
class LoadingOverlay;
class PlaceholderTextEdit;
}  // namespace foundation::ui

namespace orders {

class LessonComplaintScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("RejectTrueLessonViewController"); }

    static constexpr const char *kPlaceholder = "请填写其他原因";

    // What the opener hands over; all three go into the complaint.
    void setOrderId(const QString &id) { m_orderId = id; }
    void setTeacherId(const QString &id) { m_teacherId = id; }
    void setIds(const QString &ids) { m_ids = ids; }
    void setHoursStr(const QString &hours) { m_hoursStr = hours; }

    // The option buttons by tag (1, 2, 3 and 5 "其他").
    QPushButton *optionButton(int tag) const;
    foundation::ui::PlaceholderTextEdit *contentView() const { return m_contentView; }
    QPushButton *tureBtn() const { return m_tureBtn; }
    QScrollArea *backview() const { return m_backview; }
    int selectIndex() const { return m_selectIndex; }
    bool isLoadingShown() const { return !m_loading.isNull(); }

    void clickSelectButton(int tag);
    void clickSubmit();
    // How far the form rises while the reason is typed, for a screen of `pixels`.
    static int liftFor(const QSize &pixels);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void creatViews();
    void endEditing();
    void stopLoading();

    QString m_orderId;
    QString m_teacherId;
    QString m_ids;
    QString m_hoursStr;
    int m_selectIndex = 0;
    int m_lift = 0;
    QScrollArea *m_backview = nullptr;
    QList<QPushButton *> m_options;
    foundation::ui::PlaceholderTextEdit *m_contentView = nullptr;
    QPushButton *m_tureBtn = nullptr;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    foundation::net::ApiCall m_complainCall;
};

}  // namespace orders
