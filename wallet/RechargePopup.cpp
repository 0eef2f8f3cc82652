/*
 * Builds a 300-wide popup with a title, an amount field, three checkable pay-way buttons and a
 * cancel/OK pair, and turns taps into signals. The way buttons carry tags 1 to 3 in the order
 * Alipay, UnionPay, WeChat Pay. wayButton and makeSureClick convert between a tag and a PayWay by
 * the same number, so the button order and PayWay's values must stay in step. buttonClick keeps
 * one way checked and records it in m_btnIndex. makeSureClick checks the amount and emits
 * confirmed with cents; the cancel button and presses outside the box emit cancelled.
 */
#include "wallet/RechargePopup.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"
#include "wallet/Money.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using walletApi::PayWay;

RechargePopup::RechargePopup(QWidget *parent) : PopupView(parent)
{
    setBoxWidth(300);
    auto *column = new QVBoxLayout(box());
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(12);
    auto *title = kit::label(QStringLiteral("充值"), kit::TextRole::Title, box());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    m_money = new QLineEdit(box());
    m_money->setObjectName(QStringLiteral("moneyTextField"));
    m_money->setPlaceholderText(QStringLiteral("请输入充值金额(元)"));
    m_money->setAccessibleName(QStringLiteral("充值金额"));
    m_money->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_money->setFixedHeight(40);
    m_money->setTextMargins(15, 0, 0, 0);
    kit::style(m_money, kit::FieldRole::Boxed);
    m_money->setFont(style::systemFont(style::kBodyPoints));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(20, 0, 20, 0);
    fieldRow->addWidget(m_money);
    column->addLayout(fieldRow);

    auto *ways = new QVBoxLayout;
    ways->setContentsMargins(30, 0, 20, 0);
    ways->setSpacing(4);
    // One icon serves all three ways: the pixmap for the Off state shows while a button is
    // unchecked, and the one for On shows once it is checked.
    const QPixmap off = platform::Images::named(QStringLiteral("单选按钮1"), QSize(18, 18));
    const QPixmap on = platform::Images::named(QStringLiteral("单选按钮2"), QSize(18, 18));
    QIcon radio;
    radio.addPixmap(off, QIcon::Normal, QIcon::Off);
    radio.addPixmap(on, QIcon::Normal, QIcon::On);
    const QString titles[] = {QStringLiteral("支付宝"), QStringLiteral("银联卡"),
                              QStringLiteral("微信    ")};
    for (int tag = 1; tag <= 3; ++tag) {
        QPushButton *button = kit::button(titles[tag - 1], kit::ButtonRole::Plain, box());
        button->setObjectName(QStringLiteral("way%1").arg(tag));
        // The WeChat title carries trailing spaces in its visible text. Trimming keeps the
        // accessible name to the word alone.
        button->setAccessibleName(titles[tag - 1].trimmed());
        button->setIcon(radio);
        button->setCheckable(true);
        button->setIconSize(QSize(18, 18));
        button->setFixedHeight(32);
        // The tag is what buttonClick reads back into m_btnIndex, and it equals the PayWay value
        // of that button.
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this, [this, button] { buttonClick(button); });
        m_ways.append(button);
        ways->addWidget(button);
    }
    column->addLayout(ways);

    column->addWidget(kit::separator(Qt::Horizontal, box()));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft, box());
    m_ok = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight, box());
    m_ok->setObjectName(QStringLiteral("OKButton"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, box()));
    buttons->addWidget(m_ok, 1);
    column->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { makeSureClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
}

QAbstractButton *RechargePopup::wayButton(PayWay way) const
{
    // PayWay value n maps to m_ways[n - 1], and any value outside 1 to 3 gives nullptr.
    const int index = int(way) - 1;
    return index >= 0 && index < m_ways.size() ? m_ways.at(index) : nullptr;
}

bool RechargePopup::isIncludeSpecialCharact(const QString &text)
{
    static const QString refused = QStringLiteral(
        "+-~￥#&*<>《》()[]{}【】^@/￡¤￥|§¨「」『』￠￢￣~@#￥&*（）——+|《》$_€");
    // A single listed character refuses the whole text. "100$" and "-5" are refused, while "100.5"
    // passes here and is left to money::parseTyped.
    for (const QChar c : text) {
        if (refused.contains(c))
            return true;
    }
    return false;
}

void RechargePopup::buttonClick(QAbstractButton *button)
{
    // A checkable button has already toggled by the time clicked fires, so a second tap would
    // uncheck it. The loop unchecks the others, and the explicit check restores the tapped one.
    const int tag = button->property("tag").toInt();
    for (QPushButton *way : m_ways) {
        if (way != button)
            way->setChecked(false);
    }
    button->setChecked(true);  // a second tap keeps the way chosen
    m_btnIndex = tag;
    // Taking focus from the amount field ends its editing when a way is tapped.
    m_money->clearFocus();
}

void RechargePopup::setButtonSelectWithIndex(int index)
{
    // Only the button's check mark is set, and m_btnIndex stays as it was. The preview's index 2
    // shows UnionPay checked with m_btnIndex still 0, and makeSureClick then takes UnionPay
    // anyway.
    if (auto *button = wayButton(PayWay(index)))
        button->setChecked(true);
}

void RechargePopup::makeSureClick()
{
    // No tapped way means UnionPay, which matches a popup preselected with
    // setButtonSelectWithIndex(2).
    if (m_btnIndex == 0)
        m_btnIndex = int(PayWay::UnionPay);
    const QString text = m_money->text();
    // Amounts are taken in whole cents: a third decimal is refused rather than rounded away.
    const auto cents = isIncludeSpecialCharact(text) ? std::nullopt : money::parseTyped(text);
    // Either a refused character or an amount parseTyped rejects ends here. The error shows and
    // the popup stays open with the text unchanged.
    if (!cents) {
        foundation::hud::showError(QStringLiteral("输入金额错误！"));
        return;
    }
    // The analytics event is sent only for a valid amount, just before the signal.
    platform::Analytics::shared().event(QStringLiteral("mywallet_click_charge_ok"));
    emit confirmed(*cents, PayWay(m_btnIndex));
}

void RechargePopup::cancelClick() { emit cancelled(); }

void RechargePopup::mousePressEvent(QMouseEvent *event)
{
    // A press outside the box ends any editing in the key window and counts as cancel. The press
    // is not passed on. Presses inside the box go to PopupView as usual.
    if (!box()->geometry().contains(event->position().toPoint())) {
        if (auto *window = platform::Window::keyWindow())
            window->endEditing(true);
        emit cancelled();
        return;
    }
    PopupView::mousePressEvent(event);
}

KW_REGISTER_SCREEN("RechargePopup", "recharge popup: amount and the way to pay",
                   [](platform::ScreenStage &stage) {
                       // Over a screen of the client's own light grey, as it opens over the wallet.
                       stage.push(new shell::BaseScreen);
                       auto *popup = new RechargePopup;
                       // The way is checked and the amount filled after the popup exists, as a
                       // user would do.
                       popup->setButtonSelectWithIndex(2);
                       popup->showOn(stage.window(), false);
                       popup->moneyTextField()->setText(QStringLiteral("100"));
                       stage.settle(100);
                   })

}  // namespace wallet
