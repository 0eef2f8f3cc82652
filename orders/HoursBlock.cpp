/*
 * Shows a HoursStepper and feeds it the teacher's input. Card taps, minus and plus, typed digits
 * and "完成" each go to the stepper first, and then refresh copies its state back onto the cards,
 * the field and the reward line. Alerts come from the stepper's outcomes. An event filter on the
 * field shows the "完成" bar and emits editingBegan on focus-in, and hides the bar on focus-out.
 * editingEnded is emitted only once "完成" is accepted.
 */
#include "orders/HoursBlock.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orders {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

// "%@小时" in the house cyan followed by " %@" (the tag) in the body colour, 16 points.
QString cardTitle(const HourOption &option)
{
    // Both texts are HTML-escaped, since the label shows rich text.
    return QStringLiteral("<span style=\"color:%1\">%2小时</span><span style=\"color:%3\"> %4</span>")
        .arg(QLatin1String(style::kCyan), option.total_hours.toHtmlEscaped(),
             QLatin1String(style::kText), option.tag.toHtmlEscaped());
}

}  // namespace

HoursBlock::HoursBlock(HoursStepper *stepper, int width, QWidget *barHost, QWidget *parent)
    : QWidget(parent), m_stepper(stepper)
{
    const QList<HourOption> options = stepper->options();
    const bool hoursScreen = stepper->owner() == HoursStepper::Owner::HoursScreen;
    // By heightFor, three options take two rows: 80 × 2 + 110 = 270 points.
    resize(width, heightFor(int(options.size())));  // the measure its owner fixes

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 0);
    column->setSpacing(0);
    // The options two to a row; the chosen one is checked and outlined in the house cyan.
    auto *cards = new QGridLayout;
    cards->setSpacing(10);
    for (int i = 0; i < options.size(); ++i) {
        const HourOption &option = options.at(i);
        auto *card = new QPushButton(this);
        card->setObjectName(QStringLiteral("hoursCard%1").arg(i));
        card->setAccessibleName(option.total_hours + QStringLiteral("小时"));
        // The two screens differ here only in the roles of the cards and, below, of the field.
        kit::style(card, hoursScreen ? kit::ButtonRole::Option : kit::ButtonRole::OptionClear);
        // Checkable so that a card can show itself chosen; the stepper, not the click, decides
        // which cards are checked.
        card->setCheckable(true);
        card->setFixedHeight(70);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(0, 10, 0, 10);
        inside->setSpacing(0);
        auto *title = new QLabel(card);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setTextFormat(Qt::RichText);
        title->setText(cardTitle(option));
        title->setFont(style::systemFont(16));
        title->setAlignment(Qt::AlignCenter);
        title->setFixedHeight(30);
        // The labels pass mouse events through, so a tap anywhere on the card reaches the button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *reward = kit::label(QString(), kit::TextRole::Caption, card);
        reward->setObjectName(QStringLiteral("cardReward"));
        reward->setAlignment(Qt::AlignCenter);
        reward->setFixedHeight(20);
        reward->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (option.hasReward())
            reward->setText(QStringLiteral("每小时奖励%1元").arg(yuanText(option.rewardCents())));
        inside->addWidget(title);
        inside->addWidget(reward);
        connect(card, &QPushButton::clicked, this, [this, i] {
            m_stepper->chooseOption(i);
            // The click has already flipped this card's check. refresh sets every card back from
            // the stepper, so tapping the chosen card leaves it checked.
            refresh();
        });
        // Card i goes to row i / 2, column i % 2, so card 3 goes to row 1, column 1.
        cards->addWidget(card, i / 2, i % 2);
        m_cards.append(card);
    }
    column->addLayout(cards);
    column->addStretch(1);

    auto *stepperRow = new QHBoxLayout;
    stepperRow->setSpacing(10);
    m_minus = kit::iconButton(QStringLiteral("减号@3x.png"), QStringLiteral("减少课时"),
                              QSize(40, 40), this);
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_plus = kit::iconButton(QStringLiteral("加号@3x.png"), QStringLiteral("增加课时"),
                             QSize(40, 40), this);
    m_plus->setObjectName(QStringLiteral("plusButton"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("hoursField"));
    m_field->setAccessibleName(QStringLiteral("课时数"));
    m_field->setFixedHeight(40);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFont(style::systemFont(16));
    // A number pad: digits only.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")),
                                                          m_field));
    kit::style(m_field, hoursScreen ? kit::FieldRole::Accent : kit::FieldRole::Boxed);
    // The filter watches the field's focus for the bar and the two signals.
    m_field->installEventFilter(this);
    stepperRow->addWidget(m_minus);
    stepperRow->addWidget(m_field, 1);
    stepperRow->addWidget(m_plus);
    column->addLayout(stepperRow);

    m_reward = kit::label(QString(), kit::TextRole::Caption, this);
    m_reward->setObjectName(QStringLiteral("rewardLine"));
    m_reward->setAlignment(Qt::AlignCenter);
    m_reward->setFixedHeight(30);
    column->addWidget(m_reward);

    connect(m_minus, &QPushButton::clicked, this, [this] { present(m_stepper->minus()); });
    connect(m_plus, &QPushButton::clicked, this, [this] { present(m_stepper->plus()); });
    // textEdited fires only for the teacher's edits, not for refresh's setText, so typed text
    // reaches the stepper once. Only the reward line is redrawn, leaving the field's text and
    // cursor as typed.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_stepper->typed(text);
        m_reward->setText(m_stepper->rewardLine());
    });

    // The bar above the keyboard: here at the bottom of the host while the field is edited.
    if (barHost) {
        m_bar = new QWidget(barHost);
        m_bar->setObjectName(QStringLiteral("hoursKeyboardBar"));
        m_bar->setAutoFillBackground(true);
        QPalette pal = m_bar->palette();
        pal.setColor(QPalette::Window, style::white());
        m_bar->setPalette(pal);
        // Placed by hand: it lies over the host where the keyboard's top would be.
        m_bar->setGeometry(0, barHost->height() - 50, barHost->width(), 50);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(0, 0, 10, 0);
        row->addStretch();
        m_done = kit::button(QStringLiteral("完成"), kit::ButtonRole::Text, m_bar);
        m_done->setObjectName(QStringLiteral("hoursDone"));
        // Tapping "完成" must not take the focus: a refused "完成" leaves the field editing.
        m_done->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_done);
        connect(m_done, &QPushButton::clicked, this, &HoursBlock::dismissKeyBoard);
        // Hidden until the field takes the focus.
        m_bar->hide();
    }
    refresh();
}

void HoursBlock::refresh()
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setChecked(m_stepper->isHighlighted(i));
    // The text is set only when it differs, so an unchanged text keeps its cursor and selection.
    if (m_field->text() != m_stepper->hoursText())
        m_field->setText(m_stepper->hoursText());
    m_reward->setText(m_stepper->rewardLine());
}

void HoursBlock::present(const HoursStepper::Outcome &outcome)
{
    // Refresh first and then alert, so the field already shows the stepper's hours behind the
    // alert.
    refresh();
    if (!outcome.alert.isEmpty())
        foundation::hud::showAlert(outcome.alert);
}

void HoursBlock::dismissKeyBoard()
{
    const HoursStepper::Outcome outcome = m_stepper->done();
    present(outcome);
    if (outcome.refused)
        return;  // the keyboard stays
    // Clearing the focus also sends the field a focus-out, and the filter hides the bar on it; the
    // hide below covers the bar in any case.
    m_field->clearFocus();
    if (m_bar)
        m_bar->hide();
    // Emitted only after an accepted "完成", whereas editingBegan follows every focus-in.
    emit editingEnded();
}

bool HoursBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            if (m_bar) {
                m_bar->setGeometry(0, m_bar->parentWidget()->height() - 50,
                                   m_bar->parentWidget()->width(), 50);
                m_bar->show();
                // Raised above the host's other children so that they do not cover it.
                m_bar->raise();
            }
            emit editingBegan();
        } else if (event->type() == QEvent::FocusOut && m_bar && !m_field->hasFocus()) {
            // The bar goes with the keyboard however editing ended.
            m_bar->hide();
        }
    }
    // The event is always passed on, so the field still gets its own focus events.
    return QWidget::eventFilter(watched, event);
}

}  // namespace orders
