/*
 * Shows a RechargeRecord in a two-by-two grid: account and type on the first line, date and price
 * on the second, with the right column aligned right. setRecord copies the four texts as they are,
 * with no formatting. The labels are created without a parent and take this widget as parent when
 * the grid places them.
 */
#include "wallet/RechargeRow.h"

#include "foundation/ui/Kit.h"

#include <QGridLayout>
#include <QLabel>

namespace wallet {

namespace kit = foundation::ui::kit;

RechargeRow::RechargeRow(QWidget *parent)
    : QWidget(parent),
      m_account(kit::label(QString(), kit::TextRole::Body)),
      m_date(kit::label(QString(), kit::TextRole::Caption)),
      m_type(kit::label(QString(), kit::TextRole::Amount)),
      m_price(kit::label(QString(), kit::TextRole::Amount))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 8, 15, 8);
    grid->addWidget(m_account, 0, 0);
    grid->addWidget(m_type, 0, 1, Qt::AlignRight);
    grid->addWidget(m_date, 1, 0);
    grid->addWidget(m_price, 1, 1, Qt::AlignRight);
}

void RechargeRow::setRecord(const RechargeRecord &record)
{
    m_account->setText(record.account);
    m_date->setText(record.curDate);
    m_type->setText(record.type);
    m_price->setText(record.price);
}

}  // namespace wallet
