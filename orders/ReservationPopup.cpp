/*
 * Builds the teacher's reservation card on OrderPopupBase: caption and value rows for name,
 * subject, address and phone, the chat and phone icons at the end of the phone row, the two
 * answers and a lapse line at the foot. A creator calls fillWithOrder, which sets the labels,
 * stores the order and then fits the address. The answers and the close button only emit answered
 * with an OrderAnswer, so what follows is up to whoever listens. Only the chat icon removes the
 * popup itself, through removeActionWithAnimation. The view is registered as "ReservationBillView"
 * so the shell can build it from an order dictionary.
 */
#include "orders/ReservationPopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "orders/OrderChat.h"
#include "orders/OrdersApi.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "shell/ScreenFactory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace orders {

namespace kit = foundation::ui::kit;

namespace {

namespace style = foundation::style;

constexpr int kPopupCardHeight = 290;

QPushButton *iconButton(QWidget *parent, const QString &picture, const QString &name,
                        const QString &accessible)
{
    // Icons are 21 by 21. When the named picture cannot be loaded the icon is null, and the button
    // shows the first character of its accessible text instead ("聊天" gives "聊"), so it stays
    // visible and tappable.
    QPushButton *button = kit::iconButton(picture, accessible, QSize(21, 21), parent);
    button->setObjectName(name);
    if (button->icon().isNull())
        button->setText(accessible.left(1));
    return button;
}

}  // namespace

ReservationPopup::ReservationPopup(const QRect &frame, QWidget *parent)
    : ReservationPopup(frame, QStringLiteral("预约信息"), true, parent)
{}

ReservationPopup::ReservationPopup(const QRect &frame, const QString &title, bool reportShow,
                                   QWidget *parent)
    // Centred as if it were 300 high: the card sits 5 points above the middle.
    : OrderPopupBase(frame, kPopupCardHeight, (frame.height() - 300) / 2, title, 14, style::text(),
                     parent)
{
    QWidget *card = backview();
    addRule(style::separator());

    // The order. The address reserves two lines until it is known to fit on one; the phone
    // row follows it.
    QGridLayout *rows = addDetailRows(9, 10);
    // Captions go in column 0 of rows 0 to 2 and are top-aligned, so they stay level with the
    // first line of a value that wraps. The phone caption is added on its own into row 3 because
    // it is kept as a member.
    const QStringList captions{QStringLiteral("学生姓名："), QStringLiteral("辅导科目："),
                               QStringLiteral("上课地址：")};
    for (int i = 0; i < captions.size(); ++i)
        rows->addWidget(detailLabel(captions[i], 14, QStringLiteral("caption%1").arg(i)), i, 0,
                        Qt::AlignTop);
    m_titlePhoneLabel = detailLabel(QStringLiteral("联系电话："), 14, QStringLiteral("titlePhoneLabel"));
    rows->addWidget(m_titlePhoneLabel, 3, 0, Qt::AlignTop);

    m_studentNameLabel = detailLabel(QString(), 14, QStringLiteral("studentNameLabel"));
    m_tutorshipSubjectLabel = detailLabel(QString(), 14, QStringLiteral("tutorshipSubjectLabel"));
    m_subjectAddreeLabel = detailLabel(QString(), 14, QStringLiteral("subjectAddreeLabel"));
    // Fixed at two rows high while the text is unknown; updateLabel lets it drop to one line once
    // the address is set.
    m_subjectAddreeLabel->setFixedHeight(2 * kDetailRow);
    m_subjectAddreeLabel->setWordWrap(true);
    m_subjectAddreeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contactPhoneLabel = detailLabel(QString(), 14, QStringLiteral("contactPhoneLabel"));
    rows->addWidget(m_studentNameLabel, 0, 1);
    rows->addWidget(m_tutorshipSubjectLabel, 1, 1);
    rows->addWidget(m_subjectAddreeLabel, 2, 1);

    // The chat and phone icons at the right end of the phone row.
    m_telMesView = new QWidget(card);
    m_telMesView->setObjectName(QStringLiteral("telMesView"));
    auto *icons = new QHBoxLayout(m_telMesView);
    icons->setContentsMargins(0, 0, 0, 0);
    icons->setSpacing(0);
    m_messageClickBtn = iconButton(m_telMesView, QStringLiteral("我的学生_聊天"),
                                   QStringLiteral("messageClickBtn"), QStringLiteral("聊天"));
    m_telphoneClickBtn = iconButton(m_telMesView, QStringLiteral("我的学生_电话"),
                                    QStringLiteral("telphoneClickBtn"), QStringLiteral("电话"));
    icons->addWidget(m_messageClickBtn);
    icons->addSpacing(10);
    icons->addWidget(rule(style::separator(), Qt::Vertical, m_telMesView));
    icons->addSpacing(9);
    icons->addWidget(m_telphoneClickBtn);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(0);
    phoneRow->addWidget(m_contactPhoneLabel, 1);
    phoneRow->addWidget(m_telMesView);
    rows->addLayout(phoneRow, 3, 1);
    // This stretch sits between the details and the answers, so the height a one-line address
    // gives up collects here instead of moving the buttons.
    column()->addStretch(1);
    connect(m_messageClickBtn, &QPushButton::clicked, this, &ReservationPopup::messageClick);
    connect(m_telphoneClickBtn, &QPushButton::clicked, this, &ReservationPopup::telphoneClick);

    // The answers keep their place at the foot of the card whatever the address takes.
    auto *answers = new QHBoxLayout;
    answers->setContentsMargins(10, 0, 10, 0);
    answers->setSpacing(10);
    m_noContactBtn = footAnswer(QStringLiteral("残忍拒绝"), kit::ButtonRole::Secondary,
                                QStringLiteral("noContactBtn"), 16, 40);
    m_nowContactBtn = footAnswer(QStringLiteral("马上联系"), kit::ButtonRole::Primary,
                                 QStringLiteral("nowContactBtn"), 16, 40);
    answers->addWidget(m_noContactBtn, 1);
    answers->addWidget(m_nowContactBtn, 1);
    column()->addLayout(answers);
    column()->addSpacing(20);

    m_descriptionLabel = kit::label(QString(), kit::TextRole::Secondary, card);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setFixedHeight(kDetailRow);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_descriptionLabel);
    column()->addSpacing(10);

    // Each answer only emits answered with an empty string; the popup neither closes nor changes
    // itself here.
    connect(m_nowContactBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Accepted, QString()); });
    connect(m_noContactBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Refused, QString()); });
    connect(closeBtn(), &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Closed, QString()); });

    // Only the public constructor passes true; the protected one lets another popup reuse this
    // card without logging this show event.
    if (reportShow)
        platform::Analytics::shared().event(QStringLiteral("yuyuexinxiceng_show"),
                                            QStringLiteral("进入预约信息层"));
}

QString ReservationPopup::lapseText(const QString &sxtime)
{
    // The lapse time is inserted verbatim at %1; an empty sxtime leaves nothing between "在" and
    // "失效".
    return QStringLiteral("该订单将在%1失效，请尽快联系").arg(sxtime);
}

void ReservationPopup::fillWithOrder(const RegistrationOrder &order)
{
    m_studentNameLabel->setText(order.student_nick_name);
    m_tutorshipSubjectLabel->setText(order.fdsubject);
    m_subjectAddreeLabel->setText(order.address);
    m_contactPhoneLabel->setText(order.student_mobile);
    m_descriptionLabel->setText(lapseText(order.sxtime));
    setOrder(order);
    // updateLabel runs last so the address is fitted to the text just set, not to what the label
    // held before.
    updateLabel();
}

void ReservationPopup::updateLabel() { fitToLines(m_subjectAddreeLabel, 2); }

QString ReservationPopup::chatterOf(const RegistrationOrder &order) { return order.student_id; }

QVariantMap ReservationPopup::chatExtDict(const RegistrationOrder &order)
{
    return ordersApi::chatProfile(order.student_avatar, order.student_avatar_new,
                                  order.student_nick_name, order.student_gender, 1);
}

void ReservationPopup::messageClick()
{
    // The click is logged before the check, so it is counted even when no chat screen can open.
    platform::Analytics::shared().event(QStringLiteral("yuyuexixinceng_xinxi_click"),
                                        QStringLiteral("预约信息层_信息_点击"));
    // Without a chat to go to, the popup stays where it is and so does the tab bar.
    if (!canOpenChat()) {
        qCWarning(lcUi) << "no chat screen in this build: the reservation popup stays";
        return;
    }
    // Partner and profile come from the stored order, so they only mean something after
    // fillWithOrder or setOrder.
    const QString chatter = chatterOf(m_order);
    const QVariantMap ext = chatExtDict(m_order);
    // Removal is only scheduled here, 300 ms later, so the popup still exists while answered(Chat)
    // is emitted and openChat runs.
    removeActionWithAnimation();
    emit answered(shell::OrderAnswer::Chat, QString());
    openChat(chatter, ext);
}

void ReservationPopup::telphoneClick()
{
    platform::Analytics::shared().event(QStringLiteral("yuyuexixinceng_dianhua_click"),
                                        QStringLiteral("预约信息层_电话_点击"));
    // Dials whatever the phone label shows, which fillWithOrder set from student_mobile.
    platform::Telephony::shared().dial(m_contactPhoneLabel->text(), true);
}

void ReservationPopup::removeActionWithAnimation()
{
    // A popup that is already sliding out is left alone, so a second tap cannot schedule a second
    // removal.
    if (foundation::ui::slideOut::isLeaving(this))
        return;
    // The popup stands still for 0.3 s, then goes; it takes no more taps meanwhile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The popup is the timer's context object, so the removal is dropped if the popup is destroyed
    // before the 300 ms pass.
    QTimer::singleShot(300, this, [this] { removeFromSuperview(); });
}

// The shell queues one for each new order it pulls, given the pending-order dictionary.
KW_REGISTER_VIEW("ReservationBillView", [](const QVariantMap &order) -> QWidget * {
    // Built over the whole screen with the public constructor, so the show event is logged for
    // every queued order.
    auto *popup = new ReservationPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    popup->fillWithOrder(ordersApi::registrationOrderFrom(order));
    return popup;
})

}  // namespace orders
