#include "orders/HoursBlock.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace orders {

namespace style = foundation::style;

namespace {

QString cardStyle(bool highlighted, bool white)
{
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 3px; "
                          "background: %2; }")
        .arg(QLatin1String(highlighted ? style::kCyan : style::kBorder),
             white ? QLatin1String(style::kWhite) : QLatin1String("transparent"));
}

// "%@小时" in the house cyan followed by " %@" (the tag) in the body colour, 16 points.
QString cardTitle(const HourOption &option)
{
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
    resize(width, heightFor(int(options.size())));

    const int cardWidth = (width - 30) / 2;
    for (int i = 0; i < options.size(); ++i) {
        const HourOption &option = options.at(i);
        auto *card = new QPushButton(this);
        card->setObjectName(QStringLiteral("hoursCard%1").arg(i));
        card->setAccessibleName(option.total_hours + QStringLiteral("小时"));
        card->setGeometry(10 + (i % 2) * (cardWidth + 10), 10 + (i / 2) * 80, cardWidth, 70);
        auto *title = new QLabel(card);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setTextFormat(Qt::RichText);
        title->setText(cardTitle(option));
        title->setFont(style::systemFont(16));
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(0, 0, cardWidth, 50);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *reward = new QLabel(card);
        reward->setObjectName(QStringLiteral("cardReward"));
        reward->setFont(style::systemFont(12));
        reward->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(style::kSecondary)));
        reward->setAlignment(Qt::AlignCenter);
        reward->setGeometry(0, 40, cardWidth, 20);
        reward->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (option.hasReward())
            reward->setText(QStringLiteral("每小时奖励%1元").arg(yuanText(option.rewardCents())));
        connect(card, &QPushButton::clicked, this, [this, i] {
            m_stepper->chooseOption(i);
            refresh();
        });
        m_cards.append(card);
    }

    const int stepperTop = height() - 70;
    m_minus = foundation::ui::kit::iconButton(QStringLiteral("减号@3x.png"), QStringLiteral("减少课时"),
                                              QSize(40, 40), this);
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_minus->setGeometry(10, stepperTop, 40, 40);
    m_plus = foundation::ui::kit::iconButton(QStringLiteral("加号@3x.png"), QStringLiteral("增加课时"),
                                             QSize(40, 40), this);
    m_plus->setObjectName(QStringLiteral("plusButton"));
    m_plus->setGeometry(width - 50, stepperTop, 40, 40);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("hoursField"));
    m_field->setAccessibleName(QStringLiteral("课时数"));
    m_field->setGeometry(60, stepperTop, width - 120, 40);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFont(style::systemFont(16));
    // A number pad: digits only.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")),
                                                          m_field));
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 3px; background: %2; "
                       "color: %3; }")
            .arg(QLatin1String(hoursScreen ? style::kCyan : style::kSeparator),
                 QLatin1String(hoursScreen ? style::kWhite : "transparent"),
                 QLatin1String(style::kText)));
    m_field->installEventFilter(this);
    m_reward = new QLabel(this);
    m_reward->setObjectName(QStringLiteral("rewardLine"));
    m_reward->setFont(style::systemFont(12));
    m_reward->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(style::kSecondary)));
    m_reward->setAlignment(Qt::AlignCenter);
    m_reward->setGeometry((width - 200) / 2, height() - 30, 200, 30);

    connect(m_minus, &QPushButton::clicked, this, [this] { present(m_stepper->minus()); });
    connect(m_plus, &QPushButton::clicked, this, [this] { present(m_stepper->plus()); });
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
        m_bar->setGeometry(0, barHost->height() - 50, barHost->width(), 50);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(0, 0, 10, 0);
        row->addStretch();
        m_done = foundation::ui::kit::button(QStringLiteral("完成"),
                                             foundation::ui::kit::ButtonRole::Text, m_bar);
        m_done->setObjectName(QStringLiteral("hoursDone"));
        // Tapping "完成" must not take the focus: a refused "完成" leaves the field editing.
        m_done->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_done);
        connect(m_done, &QPushButton::clicked, this, &HoursBlock::dismissKeyBoard);
        m_bar->hide();
    }
    refresh();
}

void HoursBlock::refresh()
{
    const bool white = m_stepper->owner() == HoursStepper::Owner::HoursScreen;
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setStyleSheet(cardStyle(m_stepper->isHighlighted(i), white));
    if (m_field->text() != m_stepper->hoursText())
        m_field->setText(m_stepper->hoursText());
    m_reward->setText(m_stepper->rewardLine());
}

void HoursBlock::present(const HoursStepper::Outcome &outcome)
{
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
    m_field->clearFocus();
    if (m_bar)
        m_bar->hide();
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
                m_bar->raise();
            }
            emit editingBegan();
        } else if (event->type() == QEvent::FocusOut && m_bar && !m_field->hasFocus()) {
            // The bar goes with the keyboard however editing ended.
            m_bar->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orders
