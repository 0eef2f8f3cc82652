#pragma once

// A coupon as a ticket: the picture of its kind, the amount (yuan, or hours of a free trial
// lesson), the ribbon with its description, the title, remark and validity lines and the stamp
// of an expired or used coupon. In the coupon choice (ChooseCouponRow) the ticket also carries
// the tick of the coupon applied now.

#include "wallet/WalletApi.h"

#include <QWidget>

namespace wallet {

class CouponRow : public QWidget
{
    Q_OBJECT
public:
    explicit CouponRow(const Coupon &coupon, QWidget *parent = nullptr);

    // The row height for a screen `width` points wide (272/640 of it).
    static int rowHeight(int width);
    // Where the ticket lies in a row, and where its texts start (the amount, title, remark and
    // validity), right of the stub's dashed edge of the picture.
    static QRect ticketRect(QSize row);
    static int textLeft(int width);

    const Coupon &coupon() const { return m_coupon; }
    QString ticketPicture() const;
    // The amount as shown ("¥50", "2小时") and the part of it in the large font.
    QString amountText() const;
    QString amountFigure() const { return m_coupon.money; }
    QString remarkText() const;
    QString validityText() const;
    bool ribbonVisible() const { return !m_coupon.description.isEmpty(); }
    // The stamp picture; "" when the coupon is usable (or of another state).
    QString stampPicture() const;
    bool tickVisible() const { return m_tick; }
    void setTickVisible(bool visible);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Coupon m_coupon;
    bool m_tick = false;
};

// The coupon choice's row: the same ticket with the tick.
class ChooseCouponRow final : public CouponRow
{
    Q_OBJECT
public:
    using CouponRow::CouponRow;
};

// The placeholder row when no coupon is usable: "暂无可用代金券哦!" in a bordered box.
class NoCouponRow final : public QWidget
{
    Q_OBJECT
public:
    explicit NoCouponRow(QWidget *parent = nullptr);
    static QString text() { return QStringLiteral("暂无可用代金券哦!"); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace wallet
