#pragma once

// Popups of the student's side of an order. Nothing in the client shows them yet; they are
// built for a builder that fills them from an order (the first two) or shows them as they are.

#include "orders/OrderPopupBase.h"
#include "orders/StudentOrderNotice.h"

#include "foundation/ui/PopupBox.h"

#include <QVariantMap>
#include <functional>

class QLabel;
class QPushButton;

namespace orders {

// Waiting for the teacher's visit, with the choice to pay now or later. "支付" has no action:
// nothing in the client takes a payment from here.
class StudentAwaitingVisitPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 290;
    explicit StudentAwaitingVisitPopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *reservationTeacherLabel() const { return m_reservationTeacherLabel; }
    QLabel *tutorshipSubjectLabel() const { return m_tutorshipSubjectLabel; }
    QLabel *teacherTypeLabel() const { return m_teacherTypeLabel; }
    QLabel *numberHoursLabel() const { return m_numberHoursLabel; }
    QLabel *subjectAddreeLabel() const { return m_subjectAddreeLabel; }
    QLabel *titlePhoneLabel() const { return m_titlePhoneLabel; }
    QLabel *contactPhoneLabel() const { return m_contactPhoneLabel; }
    QPushButton *noPayBtn() const { return m_noPayBtn; }
    QPushButton *payBtn() const { return m_payBtn; }
    const StudentOrderNotice &order() const { return m_order; }

    // The builder's filling: teacher, subject, teacher type, hours, address and phone.
    void fillWithOrder(const StudentOrderNotice &order);
    // The address row takes the lines its text needs, one or two; the phone row under it
    // follows, so an address of one line pulls it up by 20 points.
    void updateLabel();

private:
    QLabel *m_reservationTeacherLabel = nullptr;
    QLabel *m_tutorshipSubjectLabel = nullptr;
    QLabel *m_teacherTypeLabel = nullptr;
    QLabel *m_numberHoursLabel = nullptr;
    QLabel *m_subjectAddreeLabel = nullptr;
    QLabel *m_titlePhoneLabel = nullptr;
    QLabel *m_contactPhoneLabel = nullptr;
    QPushButton *m_noPayBtn = nullptr;
    QPushButton *m_payBtn = nullptr;
    StudentOrderNotice m_order;
};

// The information on a free reservation: subject, address and "知道了".
class FreeReservationPopup : public OrderPopupBase
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 170;
    explicit FreeReservationPopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *tutorshipSubjectLabel() const { return m_tutorshipSubjectLabel; }
    QLabel *subjectAddreeLabel() const { return m_subjectAddreeLabel; }
    QPushButton *understoodBtn() const { return m_understoodBtn; }
    const StudentOrderNotice &order() const { return m_order; }
    // The subject and the address.
    void fillWithOrder(const StudentOrderNotice &order);

private:
    QLabel *m_tutorshipSubjectLabel = nullptr;
    QLabel *m_subjectAddreeLabel = nullptr;
    QPushButton *m_understoodBtn = nullptr;
    StudentOrderNotice m_order;
};

// The choice after a payment: to the schedule or on to find another teacher. A touch beside
// the box closes it while touches are allowed.
class AfterPaymentPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit AfterPaymentPopup(const QRect &frame, QWidget *parent = nullptr);

    QWidget *grayBackView() const { return m_grayBackView; }
    QPushButton *goMyScheduleButton() const { return m_goMyScheduleButton; }
    QPushButton *goOnFindTeacherButton() const { return m_goOnFindTeacherButton; }
    bool enableTouch() const { return m_enableTouch; }
    void setEnableTouch(bool enable) { m_enableTouch = enable; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    foundation::ui::PopupBox *m_grayBackView = nullptr;
    QPushButton *m_goMyScheduleButton = nullptr;
    QPushButton *m_goOnFindTeacherButton = nullptr;
    bool m_enableTouch = false;
};

// Why the student does not pay: six reasons, one at a time; "提交" hands the chosen one to the
// callback (the popup stays: the callback's owner removes it), "取消" closes the popup.
class NoPaymentReasonPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit NoPaymentReasonPopup(const QRect &frame, QWidget *parent = nullptr);

    static QStringList reasons();
    QPushButton *choiceButton(int tag) const;  // 1 to 6
    QLabel *checkImage(int tag) const;          // 101 to 106 by the choice's tag
    QPushButton *commitButton() const { return m_commitButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QString contentStr() const { return m_contentStr; }
    void setBlock(std::function<void(const QString &)> block) { m_block = std::move(block); }

    void tempButtonAction(int tag);
    void commitAction();
    void cancelAction();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPushButton *> m_choices;
    QList<QLabel *> m_checks;
    QPushButton *m_commitButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_contentStr;
    std::function<void(const QString &)> m_block;
};

// Whether a lesson took place: two answers, which nothing wires yet.
class LessonConfirmationPopup : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit LessonConfirmationPopup(const QRect &frame, QWidget *parent = nullptr);

    QLabel *tipsLabel() const { return m_tipsLabel; }
    QPushButton *weishangkeBtn() const { return m_weishangkeBtn; }
    QPushButton *yishangkeBtn() const { return m_yishangkeBtn; }
    QString order_id, teacher_id, ids;

private:
    QLabel *m_tipsLabel = nullptr;
    QPushButton *m_weishangkeBtn = nullptr;
    QPushButton *m_yishangkeBtn = nullptr;
};

// The prompt to evaluate the teacher: a box with a title, a text and two buttons side by side.
class EvaluateTeacherBox : public foundation::ui::PopupBox
{
    Q_OBJECT
public:
    explicit EvaluateTeacherBox(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QPushButton *evaluationSureButton() const { return m_evaluationSureButton; }
    QPushButton *evaluationCancelButton() const { return m_evaluationCancelButton; }

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QPushButton *m_evaluationSureButton = nullptr;
    QPushButton *m_evaluationCancelButton = nullptr;
};

}  // namespace orders
