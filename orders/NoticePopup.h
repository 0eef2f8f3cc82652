#pragma once

#include "orders/OrderPopupBase.h"

#include <QVariantList>

class QLabel;
class QPushButton;

namespace orders {

// The "温馨提示" prompt: a picture, a short text and "知道了", plus the close button. The
// creator sets the picture and the text; "知道了" says OrderAnswer::Accepted and the close button
// Closed.
class NoticePopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 270;

    // `initWithFrame:`; the creator passes the screen's bounds.
    explicit NoticePopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *smallImage() const { return m_smallImage; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QPushButton *understoodBtn() const { return m_understoodBtn; }

    // The prompt's picture: with no picture address the placeholder is what shows.
    void setPicture(const QString &placeholder);
    void setDescription(const QString &text);

    // The orders a missed-orders prompt stands for (kept, not read).
    QVariantList arra() const { return m_arra; }
    void setArra(const QVariantList &orders) { m_arra = orders; }

private:
    QLabel *m_smallImage = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QPushButton *m_understoodBtn = nullptr;
    QVariantList m_arra;
};

}  // namespace orders
