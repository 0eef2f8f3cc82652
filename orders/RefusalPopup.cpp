#include "orders/RefusalPopup.h"

#include "foundation/ui/Buttons.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "shell/ScreenFactory.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orders {

using foundation::ui::SeparatorLine;
namespace kit = foundation::ui::kit;

namespace {

constexpr int kFirstReasonTop = 50;
constexpr int kReasonHeight = 40;
constexpr int kTextTop = kFirstReasonTop + 5 * kReasonHeight + 10;
constexpr int kTextHeight = 70;
QColor ruleGrey() { return foundation::style::color(foundation::style::kRuleGrey); }
QColor black() { return foundation::style::color(foundation::style::kBlack); }

QString radioPicture(bool selected)
{
    return selected ? QStringLiteral("单选按钮2") : QStringLiteral("单选按钮1");
}

// How far the card goes up while the keyboard is out: more on the shorter phones.
int keyboardLift()
{
    const int h = platform::Device::screenSizePoints().height();
    if (h <= 480)
        return 220;
    if (h <= 568)
        return 170;
    return 130;
}

}  // namespace

QStringList RefusalPopup::reasonTitles()
{
    return {QStringLiteral("首次上门时间与我的时间不相符"), QStringLiteral("距离太远"),
            QStringLiteral("科目/年级与所教不匹配"), QStringLiteral("临时有事"),
            QStringLiteral("其他")};
}

QString RefusalPopup::reasonText(qint64 index, const QString &typed)
{
    if (index >= 1 && index <= 4)
        return reasonTitles().at(int(index - 1));
    return index == 5 ? typed : QString();
}

RefusalPopup::RefusalPopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("拒绝理由"), 15, black(), parent)
{
    QWidget *card = backview();
    const int cardW = card->width();
    ruleAt(40, ruleGrey());

    const QStringList titles = reasonTitles();
    for (int i = 0; i < titles.size(); ++i) {
        const int tag = i + 1;
        QPushButton *b = foundation::buttons::checkButtonWithFrame(
            QRect(10, kFirstReasonTop + i * kReasonHeight, cardW - 20, kReasonHeight),
            radioPicture(false), titles.at(i), black(), foundation::style::systemFont(15),
            Qt::transparent, this, [this, tag] { clickSelectButton(tag); });
        b->setParent(card);
        b->setObjectName(QStringLiteral("selectButton%1").arg(tag));
        b->setAccessibleName(titles.at(i));
        b->show();
        m_selectButtons.append(b);
    }

    m_contentView = new QPlainTextEdit(card);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setGeometry(20, kTextTop, cardW - 40, kTextHeight);
    m_contentView->setFont(foundation::style::systemFont(15));
    m_contentView->setAccessibleName(QString::fromUtf8(kPlaceholder));
    m_contentView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: "
                                                "1px solid %2; border-radius: 3px; }")
                                     .arg(QLatin1String(foundation::style::kWhite),
                                          QLatin1String(foundation::style::kSeparator)));
    m_contentView->setPlainText(QString::fromUtf8(kPlaceholder));
    colourText();
    m_contentView->hide();
    m_contentView->installEventFilter(this);
    connect(m_contentView, &QPlainTextEdit::textChanged, this, &RefusalPopup::textViewDidChange);

    m_lineLabel = new SeparatorLine(ruleGrey(), card);
    m_lineLabel->setObjectName(QStringLiteral("lineLabel"));
    m_lineShuLabel = new SeparatorLine(ruleGrey(), card);
    m_lineShuLabel->setObjectName(QStringLiteral("lineShuLabel"));
    // The answer row is drawn to the card's measures, so the buttons take the popup roles'
    // colours and keep the size they are placed at.
    auto bottomButton = [card](const QString &title, kit::ButtonRole role, const QString &name) {
        auto *b = new QPushButton(title, card);
        b->setObjectName(name);
        kit::styleLook(b, role, 15);
        return b;
    };
    m_noPayBtn = bottomButton(QStringLiteral("取消"), kit::ButtonRole::PopupLeft,
                              QStringLiteral("noPayBtn"));
    m_tureBtn = bottomButton(QStringLiteral("确定"), kit::ButtonRole::PopupRight,
                             QStringLiteral("tureBtn"));
    layOutBottom(kTextTop);
    connect(m_tureBtn, &QPushButton::clicked, this, &RefusalPopup::confirm);
    for (QPushButton *b : {m_noPayBtn, closeBtn()})
        connect(b, &QPushButton::clicked, this,
                [this] { emit answered(shell::OrderAnswer::Closed, QString()); });
    closeBtn()->raise();
}

void RefusalPopup::confirm()
{
    if (m_checksChoice) {
        if (m_selectIndex == 0) {
            foundation::hud::showMessage(QStringLiteral("请选择拒绝的理由"));
            return;
        }
        // Blanks alone are no reason either.
        if (m_selectIndex == 5 && m_typed.trimmed().isEmpty()) {
            foundation::hud::showAlert(QStringLiteral("请输入拒绝理由"));
            return;
        }
    }
    emit answered(shell::OrderAnswer::Refused, reason());
}

QPushButton *RefusalPopup::selectButton(int tag) const
{
    return tag >= 1 && tag <= m_selectButtons.size() ? m_selectButtons.at(tag - 1) : nullptr;
}

void RefusalPopup::layOutBottom(int ruleTop)
{
    const int cardW = backview()->width();
    const int half = (cardW - 20) / 2;
    m_lineLabel->setGeometry(0, ruleTop, cardW, 1);
    m_noPayBtn->setGeometry(5, ruleTop + 1, half, 39);
    m_tureBtn->setGeometry(cardW / 2 + 5, ruleTop + 1, half, 39);
    m_lineShuLabel->setGeometry(cardW / 2, ruleTop + 1, 1, 39);
}

void RefusalPopup::centreCard()
{
    const int h = m_selectIndex == 5 ? kCardHeightWithText : kCardHeight;
    backview()->setGeometry(10, centredTop(h), backview()->width(), h);
}

void RefusalPopup::clickSelectButton(int tag)
{
    m_selectIndex = tag;
    if (tag == 5) {
        m_contentView->show();
        layOutBottom(kTextTop + kTextHeight + 10);
    } else {
        if (m_contentView->hasFocus())
            m_contentView->clearFocus();
        m_contentView->hide();
        layOutBottom(kTextTop);
    }
    centreCard();
    for (int i = 0; i < m_selectButtons.size(); ++i) {
        const QPixmap pic = foundation::images::imageNamed(radioPicture(i + 1 == tag));
        m_selectButtons.at(i)->setIcon(QIcon(pic));
    }
}

bool RefusalPopup::textViewShouldBeginEditing()
{
    // Above the keyboard, which covers the lower part of the screen.
    backview()->setGeometry(10, centredTop(kCardHeightWithText) - keyboardLift(),
                            backview()->width(), kCardHeightWithText);
    return true;
}

void RefusalPopup::textViewDidBeginEditing()
{
    if (m_contentView->toPlainText() == QString::fromUtf8(kPlaceholder))
        m_contentView->setPlainText(QString());
}

void RefusalPopup::colourText()
{
    const bool placeholder = m_contentView->toPlainText() == QString::fromUtf8(kPlaceholder);
    QPalette pal = m_contentView->palette();
    pal.setColor(QPalette::Text, foundation::style::color(placeholder ? foundation::style::kHint
                                                                     : foundation::style::kBlack));
    m_contentView->setPalette(pal);
}

void RefusalPopup::textViewDidChange()
{
    colourText();
    const QString text = m_contentView->toPlainText();
    if (text != QString::fromUtf8(kPlaceholder))
        m_typed = text;
}

void RefusalPopup::textViewDidEndEditing()
{
    if (m_contentView->toPlainText().isEmpty())
        m_contentView->setPlainText(QString::fromUtf8(kPlaceholder));
    colourText();
}

bool RefusalPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentView) {
        if (event->type() == QEvent::FocusIn) {
            textViewShouldBeginEditing();
            textViewDidBeginEditing();
        } else if (event->type() == QEvent::FocusOut) {
            textViewDidEndEditing();
        }
    }
    return OrderPopupBase::eventFilter(watched, event);
}

void RefusalPopup::mousePressEvent(QMouseEvent *event)
{
    if (m_contentView->hasFocus())
        m_contentView->clearFocus();
    centreCard();
    event->accept();
}

KW_REGISTER_VIEW("RefuseGroundsView", [](const QVariantMap &) -> QWidget * {
    auto *popup = new RefusalPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    return popup;
})

}  // namespace orders
