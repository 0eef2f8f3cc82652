/*
 * Builds the student's order popups. StudentAwaitingVisitPopup and FreeReservationPopup are
 * OrderPopupBase cards, filled from a StudentOrderNotice and registered with the screen factory at
 * the end. AfterPaymentPopup, NoPaymentReasonPopup and LessonConfirmationPopup are BaseWidget
 * overlays holding a PopupBox, and EvaluateTeacherBox is a bare PopupBox of fixed width. Only
 * NoPaymentReasonPopup wires its own buttons: it keeps the chosen reason in m_contentStr until
 * commit hands it to m_block. The other popups leave their buttons to their creators.
 */
#include "orders/StudentOrderPopups.h"

#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "orders/OrdersApi.h"
#include "platform/ui/UiClock.h"
#include "shell/ScreenFactory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::PopupBox;

namespace {

// The check picture of a choice; a drawn ring or dot when the picture is not bundled.
void showCheck(QLabel *check, bool chosen)
{
    // A picture that is found returns early, so the accent style is only applied to the glyph
    // fallback.
    const QPixmap picture = foundation::images::imageNamed(chosen ? QStringLiteral("单选框2@3x.png")
                                                                  : QStringLiteral("单选框@3x.png"));
    if (!picture.isNull()) {
        check->setPixmap(picture);
        return;
    }
    check->setText(chosen ? QStringLiteral("●") : QStringLiteral("○"));
    kit::style(check, kit::TextRole::Accent);
}

// The box of a popup of the student's, as tall as its content and 20 points from either side,
// in the middle of the popup.
void centreBox(QWidget *popup, QWidget *box)
{
    // The layout is installed on the popup itself, so the popup must not have one already. The box
    // is centred vertically with 20 points on either side.
    auto *stack = new QVBoxLayout(popup);
    stack->setContentsMargins(20, 0, 20, 0);
    stack->addWidget(box, 0, Qt::AlignVCenter);
    // A fixed vertical policy keeps the box at its size-hint height instead of stretching it to
    // the popup.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace

// ---- StudentAwaitingVisitPopup ----------------------------------------------------------------

StudentAwaitingVisitPopup::StudentAwaitingVisitPopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("等待老师上门"), 15, foundation::style::color(foundation::style::kBlack), parent)
{
    addRule(style::separator());
    // The address reserves two lines until it is known to fit on one; the phone row follows it.
    QGridLayout *rows = addDetailRows(9, 15);
    // Five caption rows, 0 to 4, each get an empty value label beside them. values keeps these
    // labels in caption order, so the indices below must follow this list (index 4 is the
    // address).
    const QStringList captions{QStringLiteral("预约老师："), QStringLiteral("辅导科目："),
                               QStringLiteral("教师类型："), QStringLiteral("总课时数："),
                               QStringLiteral("上课地址：")};
    const int body = style::kBodyPoints;
    QList<QLabel *> values;
    for (int i = 0; i < captions.size(); ++i) {
        rows->addWidget(detailLabel(captions[i], body), i, 0, Qt::AlignTop);
        auto *value = detailLabel(QString(), body);
        rows->addWidget(value, i, 1);
        values.append(value);
    }
    m_reservationTeacherLabel = values[0];
    m_reservationTeacherLabel->setObjectName(QStringLiteral("reservationTeacherLabel"));
    m_tutorshipSubjectLabel = values[1];
    m_tutorshipSubjectLabel->setObjectName(QStringLiteral("tutorshipSubjectLabel"));
    m_teacherTypeLabel = values[2];
    m_teacherTypeLabel->setObjectName(QStringLiteral("teacherTypeLabel"));
    m_numberHoursLabel = values[3];
    m_numberHoursLabel->setObjectName(QStringLiteral("numberHoursLabel"));
    m_subjectAddreeLabel = values[4];
    m_subjectAddreeLabel->setObjectName(QStringLiteral("subjectAddreeLabel"));
    m_subjectAddreeLabel->setFixedHeight(2 * kDetailRow);
    m_subjectAddreeLabel->setWordWrap(true);
    m_subjectAddreeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titlePhoneLabel = detailLabel(QStringLiteral("联系电话："), body, QStringLiteral("titlePhoneLabel"));
    m_contactPhoneLabel = detailLabel(QString(), body, QStringLiteral("contactPhoneLabel"));
    // The phone pair goes in row 5, after the five rows the loop filled.
    rows->addWidget(m_titlePhoneLabel, 5, 0, Qt::AlignTop);
    rows->addWidget(m_contactPhoneLabel, 5, 1);
    // The stretch collects the height the address gives up, keeping the rule and the answers at
    // the foot.
    column()->addStretch(1);

    addRule(style::separator());
    m_noPayBtn = footAnswer(QStringLiteral("稍后支付"), kit::ButtonRole::PopupLeft,
                            QStringLiteral("noPayBtn"));
    m_payBtn = footAnswer(QStringLiteral("支付"), kit::ButtonRole::PopupRight,
                          QStringLiteral("payBtn"));
    // The two answers are only created and placed here; nothing in this file connects them.
    addFootAnswers(m_noPayBtn, m_payBtn, style::separator());
}

void StudentAwaitingVisitPopup::fillWithOrder(const StudentOrderNotice &order)
{
    m_reservationTeacherLabel->setText(order.c_name);
    m_tutorshipSubjectLabel->setText(order.fdsubject);
    m_teacherTypeLabel->setText(order.level_name);
    m_numberHoursLabel->setText(order.total_hours);
    m_subjectAddreeLabel->setText(order.address);
    m_contactPhoneLabel->setText(order.phone);
    m_order = order;
    // Called after the text is set, so the address is fitted to the new value.
    updateLabel();
}

void StudentAwaitingVisitPopup::updateLabel() { fitToLines(m_subjectAddreeLabel, 2); }

// ---- FreeReservationPopup ---------------------------------------------------------------------

FreeReservationPopup::FreeReservationPopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("预约信息"), 15, foundation::style::color(foundation::style::kBlack), parent)
{
    backview()->setBorder(style::separator(), 0.5);
    addRule(style::separator());
    QGridLayout *rows = addDetailRows(9, 15);
    const int body = style::kBodyPoints;
    rows->addWidget(detailLabel(QStringLiteral("辅导科目："), body), 0, 0, Qt::AlignTop);
    m_tutorshipSubjectLabel = detailLabel(QString(), body, QStringLiteral("tutorshipSubjectLabel"));
    rows->addWidget(m_tutorshipSubjectLabel, 0, 1);
    rows->addWidget(detailLabel(QStringLiteral("上课地址："), body), 1, 0, Qt::AlignTop);
    m_subjectAddreeLabel = detailLabel(QString(), body, QStringLiteral("subjectAddreeLabel"));
    m_subjectAddreeLabel->setFixedHeight(2 * kDetailRow);
    m_subjectAddreeLabel->setWordWrap(true);
    m_subjectAddreeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows->addWidget(m_subjectAddreeLabel, 1, 1);
    column()->addStretch(1);

    addRule(style::separator());
    column()->addSpacing(2);
    // A single wide answer between two 2-point gaps takes the place of the pair of foot answers
    // the other card uses.
    m_understoodBtn = addWideAnswer(QStringLiteral("知道了"), kit::ButtonRole::PopupRight,
                                    QStringLiteral("understoodBtn"), 40);
    column()->addSpacing(2);
}

// Only subject and address are shown, and the whole notice is still stored. No fit is run here, so
// the address keeps its two-line height.
void FreeReservationPopup::fillWithOrder(const StudentOrderNotice &order)
{
    m_tutorshipSubjectLabel->setText(order.fdsubject);
    m_subjectAddreeLabel->setText(order.address);
    m_order = order;
}

// ---- AfterPaymentPopup ------------------------------------------------------------------------

AfterPaymentPopup::AfterPaymentPopup(const QRect &frame, QWidget *parent) : BaseWidget(frame, parent)
{
    m_grayBackView = new PopupBox(this, 6);
    m_grayBackView->setObjectName(QStringLiteral("GrayBackView"));
    // The box itself never closes the popup.
    m_grayBackView->setProperty("tag", 100);
    auto *column = new QVBoxLayout(m_grayBackView);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto *title = kit::label(QStringLiteral("支付成功"), kit::TextRole::Title, m_grayBackView);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *message = kit::label(QStringLiteral("老师会尽快与您联系，确认上门时间"), kit::TextRole::Secondary,
                               m_grayBackView);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addWidget(kit::separator(Qt::Horizontal, m_grayBackView));
    m_goMyScheduleButton = kit::button(QStringLiteral("查看我的课表"), kit::ButtonRole::Highlight, m_grayBackView);
    m_goMyScheduleButton->setObjectName(QStringLiteral("goMyScheduleButton"));
    m_goOnFindTeacherButton = kit::button(QStringLiteral("继续找老师"), kit::ButtonRole::Secondary, m_grayBackView);
    m_goOnFindTeacherButton->setObjectName(QStringLiteral("goOnFindTeacherButton"));
    column->addWidget(m_goMyScheduleButton);
    column->addWidget(m_goOnFindTeacherButton);
    // Placed by hand: the box slides out when a tap outside it closes the popup.
    m_grayBackView->setGeometry(30, (height() - 230) / 2, width() - 60, 230);
}

void AfterPaymentPopup::paintEvent(QPaintEvent *)
{
    // The popup's own painting is only this dim fill over its whole rect.
    foundation::ui::paintDim(this, foundation::style::color(foundation::style::kVeilLight, foundation::style::kHalfDimAlpha));
}

void AfterPaymentPopup::mousePressEvent(QMouseEvent *event)
{
    // While m_enableTouch is false every press is ignored, including presses on the backdrop.
    if (!m_enableTouch)
        return;
    // Walks from the widget under the press up to the popup, so a press on the box or anything
    // inside it finds tag 100 and is ignored. On the bare backdrop childAt returns null, the loop
    // does not run, and the box slides out.
    for (QWidget *w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget()) {
        if (w->property("tag").toInt() == 100)
            return;
    }
    foundation::ui::slideOut::slideOut(this, m_grayBackView, 400);
}

// ---- NoPaymentReasonPopup ---------------------------------------------------------------------

QStringList NoPaymentReasonPopup::reasons()
{
    // The order matters: a choice's tag is its index plus one, and tempButtonAction reads the
    // reason back by that index.
    return {QStringLiteral("老师上课风格不喜欢"), QStringLiteral("上门约好时间点迟到"),
            QStringLiteral("老师形象问题"),       QStringLiteral("对问的题很难解答"),
            QStringLiteral("老师课时费太高"),     QStringLiteral("其他")};
}

NoPaymentReasonPopup::NoPaymentReasonPopup(const QRect &frame, QWidget *parent)
    : BaseWidget(frame, parent)
{
    auto *box = new PopupBox(this, 5);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 15, 20, 15);
    column->setSpacing(6);
    auto *title = kit::label(QStringLiteral("请选择暂不支付的原因"), kit::TextRole::Title, box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    const QStringList all = reasons();
    for (int i = 0; i < all.size(); ++i) {
        // Tags start at 1, and the check beside choice n is named check(100 + n), which matches
        // the 101-based tags that checkImage accepts.
        const int tag = i + 1;
        auto *row = new QHBoxLayout;
        auto *check = new QLabel(box);
        check->setObjectName(QStringLiteral("check%1").arg(100 + tag));
        check->setFixedSize(18, 18);
        check->setScaledContents(true);
        showCheck(check, false);
        auto *choice = kit::button(all[i], kit::ButtonRole::ChoiceLeft, box);
        choice->setObjectName(QStringLiteral("choice%1").arg(tag));
        // Checkable so the checked state can show the selection; tempButtonAction sets it
        // explicitly on every choice.
        choice->setCheckable(true);
        choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The tag is captured by value, so each button reports its own position.
        connect(choice, &QPushButton::clicked, this, [this, tag] { tempButtonAction(tag); });
        row->addWidget(check);
        row->addWidget(choice, 1);
        column->addLayout(row);
        m_choices.append(choice);
        m_checks.append(check);
    }
    auto *buttons = new QHBoxLayout;
    m_cancelButton = kit::button(QStringLiteral("取消"), kit::ButtonRole::Secondary, box);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_commitButton = kit::button(QStringLiteral("提交"), kit::ButtonRole::Primary, box);
    m_commitButton->setObjectName(QStringLiteral("commitButton"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_commitButton);
    column->addLayout(buttons);
    connect(m_commitButton, &QPushButton::clicked, this, &NoPaymentReasonPopup::commitAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &NoPaymentReasonPopup::cancelAction);
    centreBox(this, box);
}

QPushButton *NoPaymentReasonPopup::choiceButton(int tag) const
{
    // Tag 1 maps to the first choice; 0, negative tags and tags past the count give null.
    return tag >= 1 && tag <= m_choices.size() ? m_choices[tag - 1] : nullptr;
}

QLabel *NoPaymentReasonPopup::checkImage(int tag) const
{
    // The same mapping shifted by 100: tag 101 is the first check, so with six reasons tags 101 to
    // 106 are valid.
    return tag >= 101 && tag < 101 + m_checks.size() ? m_checks[tag - 101] : nullptr;
}

void NoPaymentReasonPopup::tempButtonAction(int tag)
{
    // Every choice is set, not only the clicked one. A checkable button toggles on each click, so
    // without this a second tap on the chosen reason would uncheck it. The loop turns the tagged
    // one on and all others off.
    for (int i = 0; i < m_choices.size(); ++i) {
        const bool chosen = i + 1 == tag;
        m_choices[i]->setChecked(chosen);
        showCheck(m_checks[i], chosen);
        m_checks[i]->setProperty("chosen", chosen);
    }
    // QStringList::value returns an empty string for an index out of range, which commitAction
    // treats as no reason chosen.
    m_contentStr = reasons().value(tag - 1);
}

void NoPaymentReasonPopup::commitAction()
{
    // With no reason picked, a one-button alert is laid over the popup and nothing is reported.
    if (m_contentStr.isEmpty()) {
        auto *alert = new foundation::ui::ConfirmPopup(this);
        alert->setObjectName(QStringLiteral("noReasonAlert"));
        alert->setGeometry(rect());  // an overlay over the whole popup, not a part of it
        alert->contentLabel()->setText(QStringLiteral("请选择理由"));
        alert->setIsOnlyOneButton(true);
        alert->onlyMakeSureButton()->setText(QStringLiteral("确定"));
        alert->show();
        alert->raise();
        return;
    }
    // The reason goes to m_block only if one is set; commit itself leaves the popup on screen.
    if (m_block)
        m_block(m_contentStr);
}

// Cancel removes the popup without calling m_block.
void NoPaymentReasonPopup::cancelAction() { foundation::ui::slideOut::removeFromSuperview(this); }

void NoPaymentReasonPopup::paintEvent(QPaintEvent *)
{
    foundation::ui::paintDim(this, foundation::style::halfDim());
}

// ---- LessonConfirmationPopup ------------------------------------------------------------------

LessonConfirmationPopup::LessonConfirmationPopup(const QRect &frame, QWidget *parent)
    : BaseWidget(frame, parent)
{
    auto *box = new PopupBox(this, 3);
    box->setObjectName(QStringLiteral("backview"));
    box->setBorder(style::separator(), 0.5);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);
    m_tipsLabel = kit::label(QStringLiteral("老师已提交本次课时，请确认是否已上课"), kit::TextRole::Body, box);
    m_tipsLabel->setObjectName(QStringLiteral("tipsLabel"));
    m_tipsLabel->setWordWrap(true);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_tipsLabel);
    auto *buttons = new QHBoxLayout;
    m_weishangkeBtn = kit::button(QStringLiteral("未上课"), kit::ButtonRole::Secondary, box);
    m_weishangkeBtn->setObjectName(QStringLiteral("weishangkeBtn"));
    m_yishangkeBtn = kit::button(QStringLiteral("已上课"), kit::ButtonRole::Primary, box);
    m_yishangkeBtn->setObjectName(QStringLiteral("yishangkeBtn"));
    // Neither button is connected here; the creator wires "未上课" and "已上课".
    buttons->addWidget(m_weishangkeBtn);
    buttons->addWidget(m_yishangkeBtn);
    column->addLayout(buttons);
    centreBox(this, box);
}

// ---- EvaluateTeacherBox -----------------------------------------------------------------------

EvaluateTeacherBox::EvaluateTeacherBox(QWidget *parent) : PopupBox(parent, 2)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(10);
    m_titleLabel = kit::label(QStringLiteral("评价老师"), kit::TextRole::Title, this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel = kit::label(QStringLiteral("您对老师的授课满意吗？去评价一下吧"), kit::TextRole::Body, this);
    m_contentLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel->setWordWrap(true);
    column->addWidget(m_titleLabel);
    column->addWidget(m_contentLabel);
    column->addWidget(kit::separator(Qt::Horizontal, this));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_evaluationSureButton = kit::button(QStringLiteral("去评价"), kit::ButtonRole::PopupRight, this);
    m_evaluationSureButton->setObjectName(QStringLiteral("evaluationSureButton"));
    m_evaluationCancelButton = kit::button(QStringLiteral("以后再说"), kit::ButtonRole::PopupLeft, this);
    m_evaluationCancelButton->setObjectName(QStringLiteral("evaluationCancelButton"));
    buttons->addWidget(m_evaluationSureButton, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, this));
    buttons->addWidget(m_evaluationCancelButton, 1);
    column->addLayout(buttons);
    // The width is fixed at 280 and the height is taken from the size hint, so this call must come
    // after every widget has been added.
    setFixedSize(280, sizeHint().height());
}

// A builder that shows them by class name fills them from the order; their buttons are its own.
KW_REGISTER_VIEW("WaitingTeacherSoonView", [](const QVariantMap &order) -> QWidget * {
    // Each builder creates its popup over the whole screen, sets the overlay colour and fills it
    // from the dictionary turned into a StudentOrderNotice.
    auto *popup = new StudentAwaitingVisitPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    popup->fillWithOrder(ordersApi::studentOrderNoticeFrom(order));
    return popup;
})

KW_REGISTER_VIEW("ComFreeReservationStuView", [](const QVariantMap &order) -> QWidget * {
    auto *popup = new FreeReservationPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    popup->fillWithOrder(ordersApi::studentOrderNoticeFrom(order));
    return popup;
})

}  // namespace orders
