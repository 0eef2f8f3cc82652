#pragma once

// The pieces of a reservation's detail: the progress picture of its state, the order's
// information (number and state, the teacher, the visit time and the address), its amounts,
// its payment line, an order-number row, a contact panel and an empty detail screen. Nothing in
// the client shows them yet; they are built for a screen that shows one order.

#include "orders/BookingOrder.h"

#include "foundation/ui/BaseWidget.h"
#include "shell/BaseScreen.h"

class QLabel;
class QPushButton;

namespace orders {

// What a row shows for a field: "" for a missing or null value, else the value as text.
QString shownText(const QVariant &value);
// A teacher's name as the information row shows it: the first 6 characters and "..." when it is
// longer (a character outside the basic plane is never cut in half).
QString shortTeacherName(const QString &name);

class BookingProgressRow : public QWidget
{
    Q_OBJECT
public:
    explicit BookingProgressRow(QWidget *parent = nullptr);
    QLabel *orderStatusImage() const { return m_orderStatusImage; }
    // "1" to "4" choose the picture; any other state keeps the one shown. The row then takes
    // the picture's height at the screen's width plus the same margin above and below.
    void reloadWithStatus(const QString &status);
    QString pictureName() const { return m_pictureName; }

private:
    QLabel *m_orderStatusImage = nullptr;
    QString m_pictureName;
    QPixmap m_picture;
};

class BookingInfoRow : public QWidget
{
    Q_OBJECT
public:
    explicit BookingInfoRow(QWidget *parent = nullptr);
    QLabel *orderID() const { return m_orderID; }
    QLabel *orderStatus() const { return m_orderStatus; }
    QLabel *teacherInfo() const { return m_teacherInfo; }
    QLabel *doorTime() const { return m_doorTime; }
    QLabel *courseAddress() const { return m_courseAddress; }
    void reloadWithModel(const BookingOrder &order);

private:
    QLabel *m_orderID = nullptr;
    QLabel *m_orderStatus = nullptr;
    QLabel *m_teacherInfo = nullptr;
    QLabel *m_doorTime = nullptr;
    QLabel *m_courseAddress = nullptr;
    QLabel *m_lineImageview = nullptr;
};

// "共N小时,总价M元" with both numbers coloured, as rich text.
QString hoursAndPriceText(const BookingOrder &order);

class BookingAmountsRow : public QWidget
{
    Q_OBJECT
public:
    explicit BookingAmountsRow(QWidget *parent = nullptr);
    QLabel *courseDestination() const { return m_courseDestination; }
    QLabel *courseTotalFee() const { return m_courseTotalFee; }
    QLabel *courseCoupon() const { return m_courseCoupon; }
    QLabel *courseBursary() const { return m_courseBursary; }
    QLabel *coursePayFee() const { return m_coursePayFee; }
    QLabel *courseCreateDate() const { return m_courseCreateDate; }
    void reloadWithModel(const BookingOrder &order);

private:
    QLabel *m_courseDestination = nullptr;
    QLabel *m_courseTotalFee = nullptr;
    QLabel *m_courseCoupon = nullptr;
    QLabel *m_courseBursary = nullptr;
    QLabel *m_coursePayFee = nullptr;
    QLabel *m_courseCreateDate = nullptr;
};

class BookingPaymentRow : public QWidget
{
    Q_OBJECT
public:
    explicit BookingPaymentRow(QWidget *parent = nullptr);
    QLabel *courseDestination() const { return m_courseDestination; }
    QLabel *courseCreateDate() const { return m_courseCreateDate; }
    void reloadWithModel(const BookingOrder &order);

private:
    QLabel *m_courseDestination = nullptr;
    QLabel *m_courseCreateDate = nullptr;
};

// A plain row; what it shows is its creator's.
class OrderNumberRow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A contact panel (name, phone, address, chat and phone buttons) that its owner fills and wires;
// closing slides it out of the screen.
class ContactPanel : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit ContactPanel(const QRect &frame, QWidget *parent = nullptr);
    QWidget *informationView() const { return m_informationView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *phoneLabel() const { return m_phoneLabel; }
    QLabel *addressLabel() const { return m_addressLabel; }
    QPushButton *chatButton() const { return m_chatButton; }
    QPushButton *phoneButton() const { return m_phoneButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    void closeBtnAction();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_informationView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_phoneLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QPushButton *m_chatButton = nullptr;
    QPushButton *m_phoneButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_leaving = false;
};

// An empty screen: the base screen and nothing more.
class BookingDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    using BaseScreen::BaseScreen;
    QString pageName() const override { return QStringLiteral("KWMyCourseDetailViewController"); }
};

}  // namespace orders
