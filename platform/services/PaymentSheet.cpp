/*
 * Builds a bottom sheet that shows the service name, the amount and one button per choice, and
 * reports the picked answer through chosen(). The constructor lays everything out in the
 * PopupView's box, in the order the choices were given. Each button's click disables every button
 * and emits chosen with that choice's answer. It then removes the sheet, unless a listener has
 * already destroyed it. button() finds a button by its title.
 */
#include "platform/services/PaymentSheet.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

PaymentSheet::PaymentSheet(const QString &service, const QString &amountText,
                           const QList<QPair<QString, QString>> &choices, QWidget *parent)
    : PopupView(parent), m_service(service), m_amount(amountText)
{
    setBoxAtBottom(true);
    setBoxWidth(375);
    auto *column = new QVBoxLayout(box());
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto *title = new QLabel(service, box());
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: #333333;"));
    auto *amount = new QLabel(amountText, box());
    amount->setObjectName(QStringLiteral("paymentAmount"));
    amount->setAlignment(Qt::AlignCenter);
    amount->setStyleSheet(QStringLiteral("font-size: 30px; color: #333333;"));
    column->addWidget(title);
    column->addWidget(amount);
    // Only the first choice gets the filled blue style; every later one gets the outlined white
    // style.
    bool first = true;
    for (const auto &choice : choices) {
        auto *button = new QPushButton(choice.first, box());
        button->setAccessibleName(choice.first);
        button->setMinimumHeight(44);
        button->setStyleSheet(first ? QStringLiteral("QPushButton { background: #1677ff; color: white;"
                                                     " border: none; border-radius: 5px; font-size: 17px; }")
                                    : QStringLiteral("QPushButton { background: white; color: #333333;"
                                                     " border: 1px solid #cdcdcd; border-radius: 5px;"
                                                     " font-size: 17px; }"));
        first = false;
        // The answer is copied into the lambda, so the click does not depend on `choices` after
        // construction.
        const QString answer = choice.second;
        connect(button, &QPushButton::clicked, this, [this, answer] {
            // Disabling every button first keeps a second click from emitting chosen again.
            for (QPushButton *b : m_buttons)
                b->setEnabled(false);
            // A slot connected to chosen may delete the sheet; the QPointer lets the code below
            // see that and skip removeFromSuperview.
            QPointer<PaymentSheet> self(this);
            // Told before the sheet deletes itself, so that the listener still sees it.
            emit chosen(answer);
            if (self)
                removeFromSuperview();
        });
        m_buttons.append(button);
        column->addWidget(button);
    }
}

// A linear search on the visible text; with duplicate titles the first one wins, and nullptr when
// none matches.
QPushButton *PaymentSheet::button(const QString &title) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == title)
            return b;
    return nullptr;
}

}  // namespace platform
