/*
 * Draws the two card rows used by the card list and by the withdrawal's card choice; both are
 * painted by paintRow. BankCardRow keeps its "解除绑定" button hidden until a leftward drag of more
 * than 30 pixels. It hides the button again on the next press the row receives and forwards the
 * button's click as deleteRequested. ChooseBankCardRow emits clicked on a left-button release
 * inside itself, and its tick starts hidden.
 */
#include "wallet/BankCardRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "wallet/CardText.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

void paintRow(QWidget *row)
{
    // The row gets a white background and a one-pixel separator along its bottom edge, inset from
    // the left by kMargin and running to the right edge.
    QPainter p(row);
    p.fillRect(row->rect(), style::white());
    p.fillRect(QRect(style::kMargin, row->height() - 1, row->width() - style::kMargin, 1),
               style::separator());
}

}  // namespace

BankCardRow::BankCardRow(const BankCard &card, QWidget *parent)
    : QWidget(parent),
      m_card(card),
      m_logo(cardText::logoFor(cardText::listBankName(card.cardName))),
      m_bank(kit::label(cardText::listBankName(card.cardName), kit::TextRole::Body)),
      m_number(kit::label(QStringLiteral("%1     %2").arg(cardText::listNumber(card.cardNum), card.holder),
                          kit::TextRole::Secondary)),
      m_delete(kit::button(QStringLiteral("解除绑定"), kit::ButtonRole::Destructive))
{
    setFixedHeight(80);
    setAccessibleName(m_bank->text() + QLatin1Char(' ') + m_number->text());
    m_bank->setObjectName(QStringLiteral("bankNameLbl"));
    m_number->setObjectName(QStringLiteral("cardNoLbl"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 0, 0);
    row->setSpacing(12);
    auto *logo = new QLabel(this);
    ui::setPicture(logo, m_logo, QSize(50, 50), true);
    row->addWidget(logo);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch(1);
    texts->addWidget(m_bank);
    texts->addWidget(m_number);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setFixedSize(90, 80);
    kit::styleLook(m_delete, kit::ButtonRole::Destructive, style::kBodyPoints);
    // The button stays hidden until swipeOpen; isOpen reads this visibility.
    m_delete->hide();
    row->addWidget(m_delete);
    connect(m_delete, &QPushButton::clicked, this, &BankCardRow::deleteRequested);
}

void BankCardRow::swipeOpen() { m_delete->show(); }

void BankCardRow::swipeClose() { m_delete->hide(); }

bool BankCardRow::isOpen() const { return m_delete->isVisible(); }

void BankCardRow::mousePressEvent(QMouseEvent *event)
{
    // Presses on the visible button go to the button itself, so only presses elsewhere on the row
    // close it.
    m_pressX = int(event->position().x());
    if (isOpen())
        swipeClose();
    QWidget::mousePressEvent(event);
}

void BankCardRow::mouseMoveEvent(QMouseEvent *event)
{
    // Example: pressed at x 200 and dragged to 165, the drag is 35, which exceeds 30, so the
    // button shows. Resetting m_pressX stops later moves in the same press from opening it again.
    // Rightward drags never open it.
    if (m_pressX >= 0 && m_pressX - event->position().x() > 30) {
        swipeOpen();
        m_pressX = -1;
    }
    QWidget::mouseMoveEvent(event);
}

void BankCardRow::paintEvent(QPaintEvent *) { paintRow(this); }

ChooseBankCardRow::ChooseBankCardRow(const BankCard &card, QWidget *parent)
    : QWidget(parent),
      m_card(card),
      m_logo(cardText::logoFor(card.cardName)),
      m_bank(kit::label(card.cardName, kit::TextRole::Body)),
      m_number(kit::label(cardText::tail(card.cardNum), kit::TextRole::Secondary)),
      m_select(new QLabel)
{
    setFixedHeight(80);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(card.cardName + QLatin1Char(' ') + m_number->text());
    m_number->setFont(style::systemFont(13));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    auto *logo = new QLabel(this);
    ui::setPicture(logo, m_logo, QSize(53, 53), true);
    row->addWidget(logo);
    auto *texts = new QVBoxLayout;
    texts->addStretch(1);
    texts->addWidget(m_bank);
    texts->addWidget(m_number);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    ui::setPicture(m_select, QStringLiteral("teacherSafeguard_select.png"), QSize(20, 20));
    m_select->setObjectName(QStringLiteral("selectMark"));
    // The label is created without a parent, so the row is set as its owner here.
    m_select->setParent(this);
    row->addWidget(m_select);
    m_select->hide();
}

void ChooseBankCardRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the row after pressing on it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void ChooseBankCardRow::paintEvent(QPaintEvent *) { paintRow(this); }

}  // namespace wallet
