#include "orders/ReservationPopup.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "orders/OrderChat.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

namespace orders {

using foundation::ui::SeparatorLine;
namespace kit = foundation::ui::kit;

namespace {

constexpr int kCardHeight = 290;
constexpr int kValueLeft = 85;
constexpr int kRowHeight = 20;
constexpr int kPhoneTop = 160;  // the address row reserves two lines
constexpr int kStripWidth = 72;
constexpr int kMoveUp = 20;

QLabel *rowLabel(QWidget *card, const QString &text, const QRect &frame, const QString &name)
{
    QLabel *label = kit::label(text, kit::TextRole::Body, card);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(foundation::style::systemFont(14));
    return label;
}

QPushButton *iconButton(QWidget *parent, const QString &picture, const QRect &frame,
                        const QString &name, const QString &accessible)
{
    QPushButton *button = kit::iconButton(picture, accessible, frame.size(), parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    if (button->icon().isNull())
        button->setText(accessible.left(1));
    return button;
}

// How many lines `text` takes at `width` in `font`, breaking where the label would.
int lineCount(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return 1;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString text(const QVariantMap &order, const char *key)
{
    return platform::valueText(order.value(QLatin1String(key)));
}

}  // namespace

ReservationPopup::ReservationPopup(const QRect &frame, QWidget *parent)
    : ReservationPopup(frame, QStringLiteral("预约信息"), true, parent)
{}

ReservationPopup::ReservationPopup(const QRect &frame, const QString &title, bool reportShow,
                                   QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - 300) / 2, title, 14,
                     foundation::style::text(), parent)
{
    QWidget *card = backview();
    const int cardW = card->width();
    ruleAt(40, foundation::style::separator());

    const int valueW = cardW - kValueLeft - 15;
    const QStringList captions{QStringLiteral("学生姓名："), QStringLiteral("辅导科目："),
                               QStringLiteral("上课地址："), QStringLiteral("联系电话：")};
    const int tops[] = {50, 80, 110, kPhoneTop};
    for (int i = 0; i < 3; ++i)
        rowLabel(card, captions[i], QRect(10, tops[i], 80, kRowHeight),
                 QStringLiteral("caption%1").arg(i));
    m_titlePhoneLabel = rowLabel(card, captions[3], QRect(10, kPhoneTop, 80, kRowHeight),
                                 QStringLiteral("titlePhoneLabel"));

    m_studentNameLabel = rowLabel(card, QString(), QRect(kValueLeft, 50, valueW, kRowHeight),
                                  QStringLiteral("studentNameLabel"));
    m_tutorshipSubjectLabel = rowLabel(card, QString(), QRect(kValueLeft, 80, valueW, kRowHeight),
                                       QStringLiteral("tutorshipSubjectLabel"));
    m_subjectAddreeLabel = rowLabel(card, QString(), QRect(kValueLeft, 110, valueW, 2 * kRowHeight),
                                    QStringLiteral("subjectAddreeLabel"));
    m_subjectAddreeLabel->setWordWrap(true);
    m_subjectAddreeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contactPhoneLabel =
        rowLabel(card, QString(), QRect(kValueLeft, kPhoneTop, valueW, kRowHeight),
                 QStringLiteral("contactPhoneLabel"));

    // The chat and phone icons at the right end of the phone row.
    m_telMesView = new QWidget(card);
    m_telMesView->setObjectName(QStringLiteral("telMesView"));
    m_telMesView->setGeometry(cardW - kStripWidth, kPhoneTop - 1, kStripWidth, 21);
    m_messageClickBtn =
        iconButton(m_telMesView, QStringLiteral("我的学生_聊天"), QRect(0, 0, 21, 21),
                   QStringLiteral("messageClickBtn"), QStringLiteral("聊天"));
    auto *divider = new SeparatorLine(foundation::style::separator(), m_telMesView);
    divider->setGeometry(31, 0, 1, 21);
    m_telphoneClickBtn =
        iconButton(m_telMesView, QStringLiteral("我的学生_电话"), QRect(41, 0, 21, 21),
                   QStringLiteral("telphoneClickBtn"), QStringLiteral("电话"));
    connect(m_messageClickBtn, &QPushButton::clicked, this, &ReservationPopup::messageClick);
    connect(m_telphoneClickBtn, &QPushButton::clicked, this, &ReservationPopup::telphoneClick);

    // The answers, 20 points under the phone row as first laid out.
    const int buttonTop = kPhoneTop + kRowHeight + 20;
    const int buttonW = (cardW - 30) / 2;
    m_noContactBtn = new QPushButton(QStringLiteral("残忍拒绝"), card);
    m_noContactBtn->setObjectName(QStringLiteral("noContactBtn"));
    m_noContactBtn->setGeometry(10, buttonTop, buttonW, 40);
    kit::styleLook(m_noContactBtn, kit::ButtonRole::Secondary, 16);
    m_nowContactBtn = new QPushButton(QStringLiteral("马上联系"), card);
    m_nowContactBtn->setObjectName(QStringLiteral("nowContactBtn"));
    m_nowContactBtn->setGeometry(cardW - 10 - buttonW, buttonTop, buttonW, 40);
    kit::styleLook(m_nowContactBtn, kit::ButtonRole::Primary, 16);

    m_descriptionLabel = kit::label(QString(), kit::TextRole::Secondary, card);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setGeometry(0, buttonTop + 40 + 20, cardW, 20);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);

    connect(m_nowContactBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Accepted, QString()); });
    connect(m_noContactBtn, &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Refused, QString()); });
    connect(closeBtn(), &QPushButton::clicked, this,
            [this] { emit answered(shell::OrderAnswer::Closed, QString()); });

    closeBtn()->raise();
    if (reportShow)
        platform::Analytics::shared().event(QStringLiteral("yuyuexinxiceng_show"),
                                            QStringLiteral("进入预约信息层"));
}

QString ReservationPopup::lapseText(const QString &sxtime)
{
    return QStringLiteral("该订单将在%1失效，请尽快联系").arg(sxtime);
}

void ReservationPopup::fillWithOrder(const QVariantMap &order)
{
    m_studentNameLabel->setText(text(order, "student_nick_name"));
    m_tutorshipSubjectLabel->setText(text(order, "fdsubject"));
    m_subjectAddreeLabel->setText(text(order, "address"));
    sizeAddressToFit();
    m_contactPhoneLabel->setText(text(order, "student_mobile"));
    m_descriptionLabel->setText(lapseText(text(order, "sxtime")));
    setOrderDict(order);
    updateLabel();
}

void ReservationPopup::sizeAddressToFit()
{
    const int lines = qMin(2, lineCount(m_subjectAddreeLabel->text(), m_subjectAddreeLabel->font(),
                                        m_subjectAddreeLabel->width()));
    m_subjectAddreeLabel->resize(m_subjectAddreeLabel->width(), lines * kRowHeight);
}

void ReservationPopup::updateLabel()
{
    const bool oneLine = lineCount(m_subjectAddreeLabel->text(), m_subjectAddreeLabel->font(),
                                   m_subjectAddreeLabel->width()) <= 1;
    const int phoneTop = kPhoneTop - (oneLine ? kMoveUp : 0);
    if (oneLine == m_moved)
        return;
    m_moved = oneLine;
    m_titlePhoneLabel->move(m_titlePhoneLabel->x(), phoneTop);
    m_contactPhoneLabel->move(m_contactPhoneLabel->x(), phoneTop);
    m_telMesView->move(backview()->width() - kStripWidth, phoneTop - 1);
}

QString ReservationPopup::chatterOf(const QVariantMap &order) { return text(order, "student_id"); }

QVariantMap ReservationPopup::chatExtDict(const QVariantMap &order)
{
    return {
        {QStringLiteral("tag_avatar"), text(order, "student_avatar")},
        {QStringLiteral("tag_avatar_new"), text(order, "student_avatar_new")},
        {QStringLiteral("tag_nickname"), text(order, "student_nick_name")},
        {QStringLiteral("tag_gender"), text(order, "student_gender")},
        {QStringLiteral("tag_role"), 1},
        {QStringLiteral("type"), 0},
    };
}

void ReservationPopup::messageClick()
{
    platform::Analytics::shared().event(QStringLiteral("yuyuexixinceng_xinxi_click"),
                                        QStringLiteral("预约信息层_信息_点击"));
    // Without a chat to go to, the popup stays where it is and so does the tab bar.
    if (!canOpenChat()) {
        qCWarning(lcUi) << "no chat screen in this build: the reservation popup stays";
        return;
    }
    const QString chatter = chatterOf(m_orderDict);
    const QVariantMap ext = chatExtDict(m_orderDict);
    removeActionWithAnimation();
    emit answered(shell::OrderAnswer::Chat, QString());
    openChat(chatter, ext);
}

void ReservationPopup::telphoneClick()
{
    platform::Analytics::shared().event(QStringLiteral("yuyuexixinceng_dianhua_click"),
                                        QStringLiteral("预约信息层_电话_点击"));
    platform::Telephony::shared().dial(m_contactPhoneLabel->text(), true);
}

void ReservationPopup::removeActionWithAnimation()
{
    if (foundation::ui::slideOut::isLeaving(this))
        return;
    // The popup stands still for 0.3 s, then goes; it takes no more taps meanwhile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QTimer::singleShot(300, this, [this] { removeFromSuperview(); });
}

// The shell queues one for each new order it pulls, given the pending-order dictionary.
KW_REGISTER_VIEW("ReservationBillView", [](const QVariantMap &order) -> QWidget * {
    auto *popup = new ReservationPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    popup->fillWithOrder(order);
    return popup;
})

}  // namespace orders
