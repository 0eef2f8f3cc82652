/*
 * A popup that picks how many further hours to order. A full-size backdrop button closes it when
 * tapped beside the box, and the box is placed by hand so that it can slide up above the keyboard
 * while the number field has focus and back down when focus leaves. The count lives in
 * m_addClassHourNum: the minus and plus buttons change it, and focus changes of the field read the
 * typed text into it. "确定" checks the minimum, closes the popup and only then hands the count to
 * the creator's callback. Closing only hides and unparents the popup, so the creator can show it
 * again.
 */
#include "orders/ContinueCoursePopup.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/Style.h"
#include "platform/ui/UiClock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// The space kept free below the box while the field has focus.
constexpr int kKeyboardRoom = 266;
const QString kTooFew = QStringLiteral("课时数不能小于2小时");

}  // namespace

ContinueCoursePopup::ContinueCoursePopup(const QRect &frame,
                                         std::function<void(qint64 hours)> confirmed,
                                         QWidget *parent)
    : BaseWidget(frame, parent), m_block(std::move(confirmed))
{
    setObjectName(QStringLiteral("continueCourseAlertView"));
    m_backdrop = new QPushButton(this);
    m_backdrop->setObjectName(QStringLiteral("backdrop"));
    m_backdrop->setAccessibleName(QStringLiteral("关闭"));
    // The popup paints the dimmed layer; the backdrop only takes the tap beside the box.
    kit::style(m_backdrop, kit::ButtonRole::Plain);
    // Ignored size policies let the backdrop fill the whole popup without its size hint getting in
    // the way; the box is a separate child laid over it.
    m_backdrop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_backdrop);
    connect(m_backdrop, &QPushButton::clicked, this, &ContinueCoursePopup::removeAll);

    auto *box = new foundation::ui::PopupBox(this, 8);
    box->setObjectName(QStringLiteral("underView"));
    m_underView = box;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    auto *title = kit::label(QStringLiteral("选择待续课时数(小时)"), kit::TextRole::Title, box);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    title->setMinimumWidth(0);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);
    column->addSpacing(15);
    column->addWidget(kit::separator(Qt::Horizontal, box));

    auto *numberRow = new QHBoxLayout;
    numberRow->setContentsMargins(0, 20, 0, 20);
    numberRow->setSpacing(10);
    m_subButton = kit::iconButton(QStringLiteral("减号@3x.png"), QStringLiteral("减少"), QSize(50, 50), box);
    m_subButton->setObjectName(QStringLiteral("subButton"));
    m_addButton = kit::iconButton(QStringLiteral("加号@3x.png"), QStringLiteral("增加"), QSize(50, 50), box);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_numberHour = new QLineEdit(box);
    m_numberHour->setObjectName(QStringLiteral("numberHour"));
    m_numberHour->setAccessibleName(QStringLiteral("续课时数"));
    m_numberHour->setFixedSize(120, 45);
    m_numberHour->setAlignment(Qt::AlignCenter);
    m_numberHour->setInputMethodHints(Qt::ImhDigitsOnly);
    m_numberHour->setFont(style::systemFont(style::kTitlePoints));
    kit::style(m_numberHour, kit::FieldRole::Boxed);
    m_numberHour->installEventFilter(this);
    numberRow->addStretch();
    numberRow->addWidget(m_subButton);
    numberRow->addWidget(m_numberHour);
    numberRow->addWidget(m_addButton);
    numberRow->addStretch();
    column->addLayout(numberRow);
    column->addWidget(kit::separator(Qt::Horizontal, box));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_cancelButton = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft, box);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight, box);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    for (QPushButton *b : {m_cancelButton, m_okButton})
        b->setFixedHeight(50);
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, box));
    buttons->addWidget(m_okButton, 1);
    column->addLayout(buttons);

    // Placed by hand: the box rises above the keyboard while the number is typed.
    box->setGeometry(20, m_restingTop, width() - 40, box->sizeHint().height());

    connect(m_subButton, &QPushButton::clicked, this, &ContinueCoursePopup::subClick);
    connect(m_addButton, &QPushButton::clicked, this, &ContinueCoursePopup::addClick);
    connect(m_okButton, &QPushButton::clicked, this, &ContinueCoursePopup::okBtnClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ContinueCoursePopup::removeAll);
    // Brings the field's text and both counts into line from the start.
    setCourseNumber(0);
}

void ContinueCoursePopup::setCourseNumber(int number)
{
    m_courseNumber = number;
    m_addClassHourNum = number;
    m_numberHour->setText(QString::number(number));
}

void ContinueCoursePopup::takeTypedNumber()
{
    // A field without digits counts as 0, which cannot be confirmed.
    const int typed = int(foundation::text::leadingInt(m_numberHour->text()));
    m_courseNumber = typed;
    m_addClassHourNum = typed;
    m_numberHour->setText(QString::number(typed));
}

// Clearing the focus does not read the field here: it sends FocusOut, which eventFilter uses to
// read the text and move the box back. Only when the field has no focus is the text read directly.
void ContinueCoursePopup::dismissKeyBoard()
{
    if (m_numberHour->hasFocus())
        m_numberHour->clearFocus();
    else
        takeTypedNumber();
}

void ContinueCoursePopup::subClick()
{
    dismissKeyBoard();
    // The check allows nothing below the minimum: from 3 a tap gives 2, and from 2 the error is
    // shown and the count stays.
    if (m_addClassHourNum <= kMinimumHours) {
        foundation::hud::showError(kTooFew, this);
        return;
    }
    --m_addClassHourNum;
    m_numberHour->setText(QString::number(m_addClassHourNum));
}

void ContinueCoursePopup::addClick()
{
    dismissKeyBoard();
    // There is no upper limit.
    ++m_addClassHourNum;
    m_numberHour->setText(QString::number(m_addClassHourNum));
}

void ContinueCoursePopup::okBtnClick()
{
    dismissKeyBoard();
    // Unlike minus, exactly 2 passes; a typed 0 or 1 is refused here.
    if (m_addClassHourNum < kMinimumHours) {
        foundation::hud::showError(kTooFew, this);
        return;
    }
    // The count is copied before closing, and the callback runs last, so it may safely reopen or
    // reset the popup.
    const qint64 hours = m_addClassHourNum;
    removeAll();
    if (m_block)
        m_block(hours);
}

void ContinueCoursePopup::removeAll()
{
    hide();
    // Unparenting takes the popup off the window's overlay without deleting it; deleting it is the
    // creator's job.
    setParent(nullptr);
}

void ContinueCoursePopup::moveBox(int top)
{
    QWidget *box = m_underView;
    const int from = box->y();
    // Animates over 500 ms from the box's current top to the target, moving only y.
    platform::Animation::run(
        box, 500, from, top, [box](double y) { box->move(box->x(), int(y)); }, {});
}

void ContinueCoursePopup::paintEvent(QPaintEvent *)
{
    // Dims the whole popup; the transparent backdrop above lets the dim show through.
    foundation::ui::paintDim(this, foundation::style::halfDim());
}

bool ContinueCoursePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_numberHour) {
        if (event->type() == QEvent::FocusIn) {
            // geometry().bottom() is inclusive, hence the -1. With a height of 667 and a box 250
            // high at 180, the bottom is 429 and below is 237, which is not more than 266, so the
            // box moves to 667 - 266 - 250 = 151.
            const int below = height() - m_underView->geometry().bottom() - 1;
            if (below <= kKeyboardRoom)
                moveBox(height() - kKeyboardRoom - m_underView->height());
            takeTypedNumber();
        } else if (event->type() == QEvent::FocusOut) {
            takeTypedNumber();
            moveBox(m_restingTop);
        }
    }
    // The base filter still runs, so the field itself receives its focus events.
    return BaseWidget::eventFilter(watched, event);
}

}  // namespace orders
