/*
 * Builds the centred card for an accepted order whose teacher has not yet made the first visit,
 * and handles its controls. The constructor lays out captions and value labels in a grid, puts
 * chat and phone icons beside the name, and wires failure, chat and phone; success and close stay
 * unwired for the creator. Failure without the flag and chat both leave through
 * removeActionWithAnimation, whose m_leaving flag turns any second call into a no-op. The chat
 * profile is read from the tag fields when chat is pressed, so their setters must run before then.
 */
#include "orders/AwaitingVisitPopup.h"

#include "orders/OrderChat.h"
#include "orders/OrdersApi.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/UiClock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

constexpr int kRuleTop = 50;

// An empty body label whose object name lets it be found or styled by name; the owner fills its
// text through the accessors.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = kit::label(QString(), kit::TextRole::Body, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// The card is kCardHeight (330) tall and vertically centred: on an 800-tall frame its top is (800
// - 330) / 2 = 235, by integer division.
AwaitingVisitPopup::AwaitingVisitPopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("等待老师上门"), 16, style::text(), parent)
{
    setBackgroundColor(foundation::style::halfDim());
    QWidget *card = backview();
    card->setObjectName(QStringLiteral("infomationView"));
    // A taller title row: the title 15 points down, the close button 5 points in from the
    // card's top and right edges.
    setHeadHeight(kRuleTop);
    head()->setContentsMargins(10, 0, 5, 0);
    head()->setSpacing(10);
    addRule(style::separator());

    QWidget *content = card;
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(15, 12, 15, 15);
    inner->setSpacing(10);
    // A stretch of 1 lets the inner column take all the card height left under the head.
    column()->addLayout(inner, 1);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(5);
    rows->setVerticalSpacing(8);
    // Captions go in column 0, aligned top-left so they line up with the first line of a value
    // that wraps or scrolls.
    const auto caption = [&](const QString &text, int row) {
        auto *l = kit::label(text, kit::TextRole::Secondary, content);
        rows->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignTop);
    };
    caption(QStringLiteral("学生姓名："), 0);
    caption(QStringLiteral("上门时间："), 1);
    caption(QStringLiteral("课时数："), 2);
    caption(QStringLiteral("联系电话："), 3);
    caption(QStringLiteral("上课地址："), 4);
    m_nameLabel = valueLabel(QStringLiteral("nameLabel"), content);
    m_timeLabel = valueLabel(QStringLiteral("timeLabel"), content);
    m_hourLabel = valueLabel(QStringLiteral("hourLabel"), content);
    m_phoneLabel = valueLabel(QStringLiteral("phoneLabel"), content);

    // The chat and phone controls beside the student's name.
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    nameRow->addWidget(m_nameLabel, 1);
    m_messageClickBtn = kit::iconButton(QStringLiteral("我的学生_聊天"), QStringLiteral("聊天"),
                                        QSize(21, 21), content);
    m_messageClickBtn->setObjectName(QStringLiteral("messageClickBtn"));
    m_telphoneClickBtn = kit::iconButton(QStringLiteral("我的学生_电话"), QStringLiteral("电话"),
                                         QSize(21, 21), content);
    m_telphoneClickBtn->setObjectName(QStringLiteral("telphoneClickBtn"));
    nameRow->addWidget(m_messageClickBtn);
    nameRow->addWidget(kit::separator(Qt::Vertical, content));
    nameRow->addWidget(m_telphoneClickBtn);
    // The name has stretch 1 in its row, which pushes the two icons and their divider to the right
    // edge.
    rows->addLayout(nameRow, 0, 1);
    rows->addWidget(m_timeLabel, 1, 1);
    rows->addWidget(m_hourLabel, 2, 1);
    rows->addWidget(m_phoneLabel, 3, 1);

    // The address is a read-only text view two lines high, so a long one scrolls.
    m_addressLabel = new QPlainTextEdit(content);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setReadOnly(true);
    m_addressLabel->setFrameShape(QFrame::NoFrame);
    m_addressLabel->setFixedHeight(44);
    m_addressLabel->setFont(style::systemFont(style::kBodyPoints));
    m_addressLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A longer one shows a slim scroll indicator, the sign that more follows.
    m_addressLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_addressLabel->document()->setDocumentMargin(0);
    kit::style(m_addressLabel, kit::FieldRole::Bare);
    platform::useThinScrollIndicator(m_addressLabel, style::placeholder());
    rows->addWidget(m_addressLabel, 4, 1);
    // Only the value column stretches, so captions keep their natural width.
    rows->setColumnStretch(1, 1);
    inner->addLayout(rows);
    // Pushes the buttons to the card's bottom when the rows need less than the space.
    inner->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Labelled as the failure answer despite its name; its click goes to makeSureAction.
    m_makeSureButton = kit::button(QStringLiteral("上门失败"), kit::ButtonRole::Secondary, content);
    m_makeSureButton->setObjectName(QStringLiteral("makeSureButton"));
    m_visitSuccessBtn = kit::button(QStringLiteral("上门成功"), kit::ButtonRole::Primary, content);
    m_visitSuccessBtn->setObjectName(QStringLiteral("visitSuccessBtn"));
    buttons->addWidget(m_makeSureButton);
    buttons->addWidget(m_visitSuccessBtn);
    inner->addLayout(buttons);

    connect(m_makeSureButton, &QPushButton::clicked, this, &AwaitingVisitPopup::makeSureAction);
    connect(m_messageClickBtn, &QPushButton::clicked, this, &AwaitingVisitPopup::messageClick);
    connect(m_telphoneClickBtn, &QPushButton::clicked, this, &AwaitingVisitPopup::telphoneClick);
    // Reported once for each popup constructed.
    platform::reportEvent("dengdailaoshishangmenceng_show", "进入等待老师上门层");
}

QVariantMap AwaitingVisitPopup::chatExtDict() const
{
    // Built from the tag fields as they are at call time, so values set after construction are
    // included; the trailing 1 is passed to chatProfile unchanged.
    return ordersApi::chatProfile(m_tagAvatar, m_tagAvatarNew, m_tagNickname, m_tagGender, 1);
}

void AwaitingVisitPopup::makeSureAction()
{
    // Without the failure flag the button only closes the popup; with it, the callback runs and
    // the popup stays, so closing is then up to the callback's owner.
    if (!m_isFailed) {
        removeActionWithAnimation();
        return;
    }
    // With no callback set, the click does nothing at all.
    if (m_failedblock)
        m_failedblock(QString(QLatin1String("")));
}

void AwaitingVisitPopup::messageClick()
{
    platform::reportEvent("dengdailaoshishangmenceng_duanxin_click", "等待老师上门层_短信_点击");
    // Without a chat to go to, the popup stays where it is and so does the tab bar.
    if (!canOpenChat()) {
        qCWarning(lcUi) << "no chat screen in this build: the waiting-for-visit popup stays";
        return;
    }
    // The profile is read before the popup starts leaving.
    const QVariantMap ext = chatExtDict();
    removeActionWithAnimation();
    // Emitted before the chat opens, so listeners learn the popup left without an outcome.
    emit chatOpened();
    openChat(m_userID, ext);
}

void AwaitingVisitPopup::telphoneClick()
{
    platform::reportEvent("dengdailaoshishangmenceng_dianhua_click", "等待老师上门层_电话_点击");
    // Dials the text currently in the phone label, so the owner must fill that label first; the
    // true flag is passed through as given.
    platform::Telephony::shared().dial(m_phoneLabel->text(), true);
}

void AwaitingVisitPopup::removeActionWithAnimation()
{
    // Stops a second tap during the 300 ms slide from starting a second animation and a second
    // removal.
    if (m_leaving)
        return;
    m_leaving = true;
    // Mouse events pass through the popup while it leaves, so no control can fire mid-slide.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget *card = backview();
    const int from = card->y();
    // The target is the popup's own height, so the card's top ends at the bottom edge, fully off
    // screen: a card at 235 in an 800-tall popup moves from 235 to 800 over 300 ms.
    const int to = height();
    platform::Animation::run(
        this, 300, from, to, [card](double y) { card->move(card->x(), int(y)); },
        [this] { removeFromSuperview(); });
}

}  // namespace orders
