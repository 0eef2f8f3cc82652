#pragma once

#include "orders/OrderPopupBase.h"
#include "orders/RegistrationOrder.h"

#include <QVariantMap>

class QLabel;
class QPushButton;
class QWidget;

namespace orders {

// The reservation popup: a new order in front of the teacher (student, subject, address, phone
// and when the order lapses), with the chat and phone icons and the answers "马上联系" and
// "残忍拒绝". The popup shows, opens the chat and offers the call; what the answers and the
// close button do belongs to its creator: "马上联系" says OrderAnswer::Accepted, "残忍拒绝"
// Refused, the close button Closed and the chat icon, as it takes the popup away, Chat.
class ReservationPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    // `initWithFrame:`; the creator passes the screen's bounds.
    explicit ReservationPopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *studentNameLabel() const { return m_studentNameLabel; }
    QLabel *tutorshipSubjectLabel() const { return m_tutorshipSubjectLabel; }
    QLabel *subjectAddreeLabel() const { return m_subjectAddreeLabel; }
    QLabel *titlePhoneLabel() const { return m_titlePhoneLabel; }
    QLabel *contactPhoneLabel() const { return m_contactPhoneLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QWidget *telMesView() const { return m_telMesView; }
    QPushButton *messageClickBtn() const { return m_messageClickBtn; }
    QPushButton *telphoneClickBtn() const { return m_telphoneClickBtn; }
    QPushButton *nowContactBtn() const { return m_nowContactBtn; }
    QPushButton *noContactBtn() const { return m_noContactBtn; }

    const RegistrationOrder &order() const { return m_order; }
    void setOrder(const RegistrationOrder &order) { m_order = order; }

    // What every creator does with a new order before it adds its targets: name, subject,
    // address, phone, the lapse line, the order itself, and finally updateLabel.
    void fillWithOrder(const RegistrationOrder &order);
    // The address row takes the lines its text needs, one or two; the phone row under it
    // follows, so an address of one line pulls it up by 20 points.
    void updateLabel();

    // The chat icon: opens the chat with the student and removes the popup.
    void messageClick();
    // The phone icon: offers the call through the system; the popup stays.
    void telphoneClick();
    // Removes the popup after 0.3 s in which it stands still.
    void removeActionWithAnimation();

    // The chat partner and the profile the chat screen gets for an order.
    static QString chatterOf(const RegistrationOrder &order);
    static QVariantMap chatExtDict(const RegistrationOrder &order);

    // The lapse line for an order's "sxtime".
    static QString lapseText(const QString &sxtime);

protected:
    // For a popup of the same card under another title, which reports no show event.
    ReservationPopup(const QRect &frame, const QString &title, bool reportShow, QWidget *parent);

private:
    QLabel *m_studentNameLabel = nullptr;
    QLabel *m_tutorshipSubjectLabel = nullptr;
    QLabel *m_subjectAddreeLabel = nullptr;
    QLabel *m_titlePhoneLabel = nullptr;
    QLabel *m_contactPhoneLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QWidget *m_telMesView = nullptr;
    QPushButton *m_messageClickBtn = nullptr;
    QPushButton *m_telphoneClickBtn = nullptr;
    QPushButton *m_nowContactBtn = nullptr;
    QPushButton *m_noContactBtn = nullptr;
    RegistrationOrder m_order;
};

}  // namespace orders
