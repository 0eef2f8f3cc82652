// The bank of a card number's prefix: the long table's look-up by halving, on the shipped table
// and on any list of entries, and the card-adding screen's table.
//
// Input: the prefix typed, then (after a zero byte) a list of entries, one a line.

#include "fuzz/FuzzChecks.h"
#include "foundation/core/LeadingNumber.h"
#include "wallet/BankBinTable.h"

using wallet::BankBinTable;

QString fuzzcheck::bankBin(const QByteArray &in)
{
    const qsizetype zero = in.indexOf('\0');
    const QString typed = QString::fromUtf8(zero < 0 ? in : in.left(zero));
    const QByteArray rest = zero < 0 ? QByteArray() : in.mid(zero + 1);
    (void)BankBinTable::shared().getBankNameWithBankBin(typed);
    (void)wallet::bankNameForPrefix(typed);

    const QStringList entries = QString::fromUtf8(rest).split(QLatin1Char('\n'));
    const int bin = foundation::text::leadingInt(typed);
    const int at = BankBinTable::binarySearch(entries, bin);
    if (at < -1 || at >= entries.size())
        return QStringLiteral("the halving answered a position outside the list");
    if (at >= 0 && foundation::text::leadingInt(entries.at(at).trimmed()) != bin)
        return QStringLiteral("the halving answered an entry of another value");
    return {};
}
