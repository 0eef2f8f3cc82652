#pragma once

// Names the bank of a card from the first six digits of its number. Two tables ship with the
// client (wallet/BankBinRows.inc, from a public BIN list, wallet/data/README.md):
//  - the long table, prefixes in ascending order with names "bank.card product", searched by
//    halving on the prefix's numeric value (BankBinTable);
//  - the card-adding screen's table: three prefixes of its own in front, then the same prefixes
//    with the bare bank names, searched from the front for the first equal text
//    (bankNameForPrefix). Its answer is the bank the card is sent with.

#include <QString>
#include <QStringList>

namespace wallet {

class BankBinTable final
{
public:
    // Made once, on first use, also when first uses race.
    static const BankBinTable &shared();

    // The long name of the prefix ("广东发展银行.广发理财通"), read as an integer by its
    // leading digits; "" when the table does not hold it.
    QString getBankNameWithBankBin(const QString &bin) const;

    // The position of an entry whose value (blanks at either end ignored, read by its leading
    // digits) equals `bin`, by halving; -1 when none. Among equal entries the one the halving
    // meets first.
    static int binarySearch(const QStringList &entries, int bin);

    const QStringList &bins() const { return m_bins; }
    const QStringList &names() const { return m_names; }

private:
    BankBinTable();
    QStringList m_bins;
    QStringList m_names;
};

// The bank of a prefix in the card-adding screen's table: the first entry equal to `prefix`
// character for character; "" when none.
QString bankNameForPrefix(const QString &prefix);

}  // namespace wallet
