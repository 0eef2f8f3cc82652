/*
 * Shows a centred notice that a lesson card has no teacher yet, with the service hotline in its
 * text and cancel and call-service buttons. The hotline comes from configuration with a built-in
 * default, and the same lookup feeds both the text and the dial. slideUp brings the card in from
 * below; cancel slides it out; calling leaves the popup on screen.
 */
#include "orders/CallServicePopup.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Config.h"
#include "platform/services/Telephony.h"
#include "platform/ui/UiClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// Looked up on every call: the tip text keeps the number current when the popup was built, while
// dialling reads it again.
QString serviceHotline()
{
    return platform::Config::string(QStringLiteral("service/hotline"), QStringLiteral("400-000-0000"));
}

namespace {

QPushButton *orangeButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::Service, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

CallServicePopup::CallServicePopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("温馨提示"), 16, style::text(), parent)
{
    setBackgroundColor(style::color(style::kVeilService, style::kDimAlpha));
    QWidget *card = backview();
    card->setObjectName(QStringLiteral("backView"));
    backview()->setRadius(5);
    backview()->setBorder(style::separator(), 0.5);
    // Hidden close icon: only the two buttons act on the popup.
    closeBtn()->hide();
    // The title centred 15 points down; the tips start 45 points down.
    setHeadHeight(45);
    head()->setContentsMargins(0, 15, 0, 8);
    titleLabel()->setFixedHeight(22);
    titleLabel()->setAlignment(Qt::AlignCenter);

    QWidget *content = card;
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(20, 5, 20, 20);
    inner->setSpacing(12);
    column()->addLayout(inner, 1);
    auto *text = kit::label(QStringLiteral("这张课时卡还没有确定授课老师，如有疑问请拨打客服热线 %1。")
                                .arg(serviceHotline()),
                            kit::TextRole::Body, content);
    text->setObjectName(QStringLiteral("tipsLabel"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    inner->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    m_cancelButton = orangeButton(QStringLiteral("取消"), QStringLiteral("cancelButton"), content);
    m_telphoneButton = orangeButton(QStringLiteral("联系客服"), QStringLiteral("telphoneButton"), content);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_telphoneButton);
    inner->addLayout(buttons);

    connect(m_telphoneButton, &QPushButton::clicked, this, &CallServicePopup::telphoneButtonAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &CallServicePopup::cancelButtonAction);
}

void CallServicePopup::slideUp()
{
    QWidget *card = backview();
    // The centred resting place: a 300-tall card in an 800-tall popup rests at 250 and starts at
    // 1050, fully below the screen.
    const int place = (height() - card->height()) / 2;
    card->move(card->x(), place + height());
    // The card rises from a full popup height below its resting place to that place over 600 ms;
    // nothing runs when it arrives.
    platform::Animation::run(
        card, 600, place + height(), place, [card](double y) { card->move(card->x(), int(y)); },
        {});
}

void CallServicePopup::telphoneButtonAction()
{
    // Dials the hotline as read now; the popup stays open.
    platform::Telephony::shared().dial(serviceHotline(), true);
}

// Slides out over 200 ms through the base class.
void CallServicePopup::cancelButtonAction() { slideOut(200); }

}  // namespace orders
