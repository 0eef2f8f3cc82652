/*
 * Builds the refusal popup on OrderPopupBase: a card with five radio-style reason buttons, a text
 * box that only the fifth reason shows, and a 取消/确定 foot. Tapping a reason stores its tag in
 * m_selectIndex, shows or hides the text row, recentres the card at its short or tall height and
 * swaps every button's picture. The text box holds the placeholder as real text while empty, and
 * focus changes caught by the event filter drive the delegate-style steps: lift the card, clear or
 * restore the placeholder, recolour, and record what was typed in m_typed. 确定 checks the choice,
 * unless checks are off, and emits Refused with reason(); 取消 and the close button emit Closed.
 */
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
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;

namespace {

// The fixed height of each reason row and of the text box under the reasons.
constexpr int kReasonHeight = 40;
constexpr int kTextHeight = 70;
QColor ruleGrey() { return foundation::style::color(foundation::style::kRuleGrey); }
QColor black() { return foundation::style::color(foundation::style::kBlack); }

QString radioPicture(bool selected)
{
    // The picture names of a reason button: the second for the chosen reason, the first for the
    // others.
    return selected ? QStringLiteral("单选按钮2") : QStringLiteral("单选按钮1");
}

// How far the card goes up while the keyboard is out: more on the shorter phones.
int keyboardLift()
{
    // Screen height in points, for example a 568-point screen lifts the card 170 and a 667-point
    // screen lifts it 130.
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
    // The position is the reason's index less one: reasonText maps 1 to 4 onto positions 0 to 3,
    // and the fifth title is the one that opens the text box.
    return {QStringLiteral("首次上门时间与我的时间不相符"), QStringLiteral("距离太远"),
            QStringLiteral("科目/年级与所教不匹配"), QStringLiteral("临时有事"),
            QStringLiteral("其他")};
}

QString RefusalPopup::reasonText(qint64 index, const QString &typed)
{
    // For example (2, "x") gives "距离太远" and ignores the typed text, (5, "abc") gives "abc", and 0,
    // 6 or a negative index give an empty text.
    if (index >= 1 && index <= 4)
        return reasonTitles().at(int(index - 1));
    return index == 5 ? typed : QString();
}

// The card starts centred: on a 667-point-high frame its top is (667 - 300) / 2 = 183.
RefusalPopup::RefusalPopup(const QRect &frame, QWidget *parent)
    : OrderPopupBase(frame, kCardHeight, (frame.height() - kCardHeight) / 2,
                     QStringLiteral("拒绝理由"), 15, black(), parent)
{
    QWidget *card = backview();
    addRule(ruleGrey());
    column()->addSpacing(9);

    const QStringList titles = reasonTitles();
    for (int i = 0; i < titles.size(); ++i) {
        // Tags start at 1 so that 0 can mean no choice in m_selectIndex; the lambda captures the
        // tag by value.
        const int tag = i + 1;
        QPushButton *b = foundation::buttons::checkButtonWithFrame(
            QRect(0, 0, 0, kReasonHeight), radioPicture(false), titles.at(i), black(),
            foundation::style::systemFont(15), Qt::transparent, this,
            [this, tag] { clickSelectButton(tag); });
        // Moved into the card so that the card's column lays it out; the frame's zero width gives
        // way to the expanding size policy set below.
        b->setParent(card);
        b->setObjectName(QStringLiteral("selectButton%1").arg(tag));
        b->setAccessibleName(titles.at(i));
        b->setFixedHeight(kReasonHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(b);
        column()->addLayout(row);
        // Position i holds tag i + 1, which selectButton and clickSelectButton rely on.
        m_selectButtons.append(b);
    }
    column()->addSpacing(10);

    // "其他" opens a text box under the reasons; the card grows by its height.
    m_textRow = new QWidget(card);
    auto *textRow = new QHBoxLayout(m_textRow);
    textRow->setContentsMargins(20, 0, 20, 10);
    m_contentView = new QPlainTextEdit(m_textRow);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setFixedHeight(kTextHeight);
    m_contentView->setFont(foundation::style::systemFont(15));
    m_contentView->setAccessibleName(QString::fromUtf8(kPlaceholder));
    kit::style(m_contentView, kit::FieldRole::Boxed);
    // The placeholder is real text rather than a Qt placeholder, so every step compares the text
    // against kPlaceholder; colourText turns it grey.
    m_contentView->setPlainText(QString::fromUtf8(kPlaceholder));
    colourText();
    textRow->addWidget(m_contentView);
    // Both stay hidden until reason 5 is chosen.
    m_textRow->hide();
    m_contentView->hide();
    // Focus changes reach eventFilter, which turns them into the begin-editing and end-editing
    // steps.
    m_contentView->installEventFilter(this);
    // Every change, including the placeholder swaps made with setPlainText, reaches
    // textViewDidChange.
    connect(m_contentView, &QPlainTextEdit::textChanged, this, &RefusalPopup::textViewDidChange);
    column()->addWidget(m_textRow);
    column()->addStretch(1);

    m_lineLabel = addRule(ruleGrey());
    m_lineLabel->setObjectName(QStringLiteral("lineLabel"));
    m_noPayBtn = footAnswer(QStringLiteral("取消"), kit::ButtonRole::PopupLeft,
                            QStringLiteral("noPayBtn"));
    m_tureBtn = footAnswer(QStringLiteral("确定"), kit::ButtonRole::PopupRight,
                           QStringLiteral("tureBtn"));
    m_lineShuLabel = addFootAnswers(m_noPayBtn, m_tureBtn, ruleGrey());
    m_lineShuLabel->setObjectName(QStringLiteral("lineShuLabel"));
    connect(m_tureBtn, &QPushButton::clicked, this, &RefusalPopup::confirm);
    // Neither button clears the choice or the typed text; both answer Closed with an empty reason.
    for (QPushButton *b : {m_noPayBtn, closeBtn()})
        connect(b, &QPushButton::clicked, this,
                [this] { emit answered(shell::OrderAnswer::Closed, QString()); });
}

void RefusalPopup::confirm()
{
    // With checks off, an empty choice is still answered Refused, with an empty reason.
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
    // A tag outside 1 to the button count, such as 0 or 6, gives nullptr.
    return tag >= 1 && tag <= m_selectButtons.size() ? m_selectButtons.at(tag - 1) : nullptr;
}

void RefusalPopup::centreCard()
{
    // The tall height leaves room for the text row.
    const int h = m_selectIndex == 5 ? kCardHeightWithText : kCardHeight;
    backview()->setGeometry(10, centredTop(h), backview()->width(), h);
    // The layout is activated at once so that the row just shown or hidden fits the new height.
    backview()->layout()->activate();
}

void RefusalPopup::clickSelectButton(int tag)
{
    // Choosing another reason keeps m_typed; only the text row's visibility changes.
    m_selectIndex = tag;
    if (tag == 5) {
        m_textRow->show();
        m_contentView->show();
    } else {
        // Clearing focus first sends FocusOut, which restores the placeholder if the box is empty
        // before it hides.
        if (m_contentView->hasFocus())
            m_contentView->clearFocus();
        m_contentView->hide();
        m_textRow->hide();
    }
    centreCard();
    // Every button is reset, so only the tapped one shows the chosen picture.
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
    // Cleared only when the exact placeholder is there, so text typed earlier stays on a second
    // focus.
    if (m_contentView->toPlainText() == QString::fromUtf8(kPlaceholder))
        m_contentView->setPlainText(QString());
}

void RefusalPopup::colourText()
{
    if (m_colouring)
        return;  // the format change below reports itself as a change of the text
    // The rollback puts the flag back on return, so the next real change is coloured again.
    const QScopedValueRollback<bool> colouring(m_colouring, true);
    // The field's role gives its text the body colour; the hint's grey and the typed black are
    // the text's own format, which the role does not override.
    const bool placeholder = m_contentView->toPlainText() == QString::fromUtf8(kPlaceholder);
    QTextCharFormat format;
    format.setForeground(foundation::style::color(placeholder ? foundation::style::kHint
                                                              : foundation::style::kBlack));
    QTextCursor all(m_contentView->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    // The current format as well, so that characters typed next take the same colour.
    m_contentView->mergeCurrentCharFormat(format);
}

void RefusalPopup::textViewDidChange()
{
    colourText();
    const QString text = m_contentView->toPlainText();
    // An emptied box sets m_typed to ""; putting the placeholder back leaves it "".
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
        // The card is lifted before the placeholder is cleared.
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
    // Clearing focus sends FocusOut first, so editing ends before the card moves back to the
    // centre.
    if (m_contentView->hasFocus())
        m_contentView->clearFocus();
    centreCard();
    event->accept();
}

// Registered by name; the opening arguments are not read, and the popup covers the screen with the
// overlay colour.
KW_REGISTER_VIEW("RefuseGroundsView", [](const QVariantMap &) -> QWidget * {
    auto *popup = new RefusalPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    return popup;
})

}  // namespace orders
