/*
 * Shows a dimmed overlay over its parent, with a panel for choosing how many hours to remind, from
 * 1 up to m_pending. m_value holds the number; showValue copies it into the field, and the field,
 * the minus button and the plus button each change it within that range or show an error. finish
 * hides the popup, emits confirmed(m_value) when confirming, then closed, and deletes itself. A
 * release outside the panel cancels, and an event filter keeps the overlay sized to its parent and
 * selects the field's text on focus.
 */
#include "orders/RemindHoursPopup.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::SeparatorLine;

namespace {

QColor groupedGrey() { return style::color(style::kGroupedGrey); }

// A button that takes the whole half of the answer row.
QPushButton *answerButton(const QString &title, kit::ButtonRole role, QWidget *parent)
{
    // Made plain first and then given the popup-left or popup-right look at body size; its
    // 50-point height matches the middle rule.
    auto *button = kit::button(title, kit::ButtonRole::Plain, parent);
    kit::styleLook(button, role, style::kBodyPoints);
    button->setFixedHeight(50);
    return button;
}

}  // namespace

RemindHoursPopup::RemindHoursPopup(int pending, QWidget *parent)
    : QWidget(parent), m_pending(pending)
{
    setObjectName(QStringLiteral("remindHoursPopup"));
    // Together with deleteLater in finish, the popup never outlives its answer.
    setAttribute(Qt::WA_DeleteOnClose);

    m_panel = new foundation::ui::PopupBox(this, style::kCornerRadius);
    m_panel->setObjectName(QStringLiteral("underView"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    m_title = kit::label(QStringLiteral("提醒课时数(小时)"), kit::TextRole::Title, m_panel);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setContentsMargins(10, 0, 10, 0);
    column->addWidget(m_title);
    column->addSpacing(8);
    column->addWidget(new SeparatorLine(groupedGrey(), m_panel));
    column->addSpacing(20);

    auto *stepper = new QHBoxLayout;
    stepper->setSpacing(10);
    stepper->addStretch();
    m_minus = kit::iconButton(QStringLiteral("减号@3x.png"), QStringLiteral("减少"), QSize(50, 50),
                              m_panel);
    m_minus->setObjectName(QStringLiteral("subButton"));
    m_numberHour = new QLineEdit(m_panel);
    m_numberHour->setObjectName(QStringLiteral("numberHour"));
    m_numberHour->setAccessibleName(QStringLiteral("提醒课时数"));
    m_numberHour->setFixedSize(120, 45);
    m_numberHour->setAlignment(Qt::AlignCenter);
    // The number is typed as well as stepped: digits only, as many as the pending count has.
    m_numberHour->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_numberHour));
    // Only as many digits as the pending count has: with 12 pending, two digits; with 0 or fewer,
    // qMax still allows one.
    m_numberHour->setMaxLength(int(QString::number(qMax(1, m_pending)).size()));
    m_numberHour->setInputMethodHints(Qt::ImhDigitsOnly);
    m_numberHour->installEventFilter(this);
    // textEdited fires only on typing, not on the setText in showValue, so resetting the field
    // does not re-enter typed.
    connect(m_numberHour, &QLineEdit::textEdited, this, &RemindHoursPopup::typed);
    m_numberHour->setFont(style::systemFont(style::kTitlePoints));
    kit::style(m_numberHour, kit::FieldRole::Boxed);
    m_plus = kit::iconButton(QStringLiteral("加号@3x.png"), QStringLiteral("增加"), QSize(50, 50),
                             m_panel);
    m_plus->setObjectName(QStringLiteral("addButton"));
    stepper->addWidget(m_minus);
    stepper->addWidget(m_numberHour);
    stepper->addWidget(m_plus);
    stepper->addStretch();
    column->addLayout(stepper);
    column->addSpacing(20);
    column->addWidget(new SeparatorLine(groupedGrey(), m_panel));

    auto *answers = new QHBoxLayout;
    answers->setSpacing(0);
    m_cancel = answerButton(QStringLiteral("取消"), kit::ButtonRole::PopupLeft, m_panel);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_ok = answerButton(QStringLiteral("确定"), kit::ButtonRole::PopupRight, m_panel);
    m_ok->setObjectName(QStringLiteral("okBtn"));
    auto *middle = new SeparatorLine(groupedGrey(), m_panel);
    middle->setFixedSize(1, 50);
    answers->addWidget(m_cancel, 1);
    answers->addWidget(middle);
    answers->addWidget(m_ok, 1);
    column->addLayout(answers);

    connect(m_minus, &QPushButton::clicked, this, &RemindHoursPopup::subClick);
    connect(m_plus, &QPushButton::clicked, this, &RemindHoursPopup::addClick);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true); });

    // The panel hangs kTop points down, kSideInset from either side.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kSideInset, kTop, kSideInset, 0);
    stack->addWidget(m_panel);
    stack->addStretch(1);

    // An overlay over its parent: it follows the parent's size, not a layout.
    if (parent)
        parent->installEventFilter(this);
    // With no parent it takes a fixed 375 × 667 rect.
    setGeometry(parent ? parent->rect() : QRect(0, 0, 375, 667));
    showValue();
}

bool RemindHoursPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());  // still over the whole parent
    if (watched == m_numberHour && event->type() == QEvent::FocusIn) {
        // A digit typed into the field replaces the number (after the tap has placed the
        // cursor).
        QPointer<QLineEdit> field(m_numberHour);
        // Deferred so that the selection comes after the tap has placed the cursor; the QPointer
        // skips it if the field is gone by then.
        QTimer::singleShot(0, m_numberHour, [field] {
            if (field)
                field->selectAll();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void RemindHoursPopup::typed(const QString &text)
{
    // m_value keeps the last valid number meanwhile.
    if (text.isEmpty())
        return;  // being retyped; "确定" refuses an empty field
    // The validator allows digits only; with 5 pending, "7" shows an error and puts m_value back
    // in the field, while "3" sets m_value to 3.
    const int number = text.toInt();
    if (number < 1) {
        foundation::hud::showError(QStringLiteral("提醒课时不能少于1小时"));
        showValue();
        return;
    }
    if (number > m_pending) {
        foundation::hud::showError(QStringLiteral("提醒课时不能大于待确认课时数"));
        showValue();
        return;
    }
    m_value = number;
}

void RemindHoursPopup::showValue()
{
    m_numberHour->setText(QString::number(m_value));
}

void RemindHoursPopup::addClick()
{
    // Editing ends first, so a half-typed field is dropped before the step.
    if (auto *window = platform::Window::keyWindow())
        window->endEditing(true);
    // For example, with 3 pending and the value at 3, the value stays at 3 and the error shows.
    if (m_value < m_pending) {
        ++m_value;
        showValue();
        return;
    }
    foundation::hud::showError(QStringLiteral("提醒课时不能大于待确认课时数"));
}

void RemindHoursPopup::subClick()
{
    if (auto *window = platform::Window::keyWindow())
        window->endEditing(true);
    // The value never steps below 1.
    if (m_value < 2) {
        foundation::hud::showError(QStringLiteral("提醒课时不能少于1小时"));
        return;
    }
    --m_value;
    showValue();
}

void RemindHoursPopup::finish(bool confirm)
{
    // The field can be empty while m_value still holds a number; 确定 refuses that state, while 取消
    // always closes.
    if (confirm && m_numberHour->text().isEmpty()) {
        foundation::hud::showError(QStringLiteral("提醒课时不能少于1小时"));
        return;
    }
    // confirmed always comes before closed, and deleteLater defers the deletion until after both
    // signals' direct receivers have run.
    hide();
    if (confirm)
        emit confirmed(m_value);
    emit closed();
    deleteLater();
}

void RemindHoursPopup::paintEvent(QPaintEvent *)
{
    // The backdrop: black at half strength over the whole window.
    QPainter(this).fillRect(rect(), foundation::style::halfDim());
}

void RemindHoursPopup::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The panel is a child of this widget, so its geometry is in the same coordinates as the
    // release position.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        finish(false);
}

}  // namespace orders
