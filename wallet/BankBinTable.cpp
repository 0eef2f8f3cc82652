/*
 * Holds the bank-prefix tables built from the rows in BankBinRows.inc. The shared table copies
 * each row's prefix and long name into two lists at the same index, so a position found in m_bins
 * reads its name from m_names. bankNameForPrefix scans the raw rows instead, kAddCardRows first,
 * so its three prefixes win over the same text in kRows.
 */
#include "wallet/BankBinTable.h"

#include "foundation/core/LeadingNumber.h"

namespace wallet {

namespace {

struct BinRow {
    const char16_t *bin;
    const char16_t *longName;
    const char16_t *bank;
};

constexpr BinRow kRows[] = {
#include "wallet/BankBinRows.inc"
};

// The card-adding screen's own prefixes, in front of the shared ones.
constexpr BinRow kAddCardRows[] = {
    {u"621468", u"", u"北京银行"},
    {u"621226", u"", u"中国工商银行"},
    {u"621483", u"", u"招商银行"},
};

}  // namespace

BankBinTable::BankBinTable()
{
    m_bins.reserve(std::size(kRows));
    m_names.reserve(std::size(kRows));
    for (const BinRow &row : kRows) {
        m_bins.append(QString::fromUtf16(row.bin));
        m_names.append(QString::fromUtf16(row.longName));
    }
}

const BankBinTable &BankBinTable::shared()
{
    static const BankBinTable table;  // thread-safe once-only initialisation
    return table;
}

int BankBinTable::binarySearch(const QStringList &entries, int bin)
{
    int low = 0;
    int high = int(entries.size()) - 1;
    while (low <= high) {
        // Example: with entries "100", "200", "300" and bin 300, mid 1 gives 200 and low becomes
        // 2; mid 2 then matches. This only works if the entries ascend by numeric value.
        const int mid = (low + high) / 2;
        const int value = foundation::text::leadingInt(entries.at(mid).trimmed());
        if (value == bin)
            return mid;
        if (bin > value)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

QString BankBinTable::getBankNameWithBankBin(const QString &bin) const
{
    const int position = binarySearch(m_bins, foundation::text::leadingInt(bin));
    // The size check keeps a position past the end of m_names from being read.
    return position >= 0 && position < m_names.size() ? m_names.at(position) : QString();
}

QString bankNameForPrefix(const QString &prefix)
{
    for (const BinRow &row : kAddCardRows) {
        if (prefix == QStringView(row.bin))
            return QString::fromUtf16(row.bank);
    }
    for (const BinRow &row : kRows) {
        if (prefix == QStringView(row.bin))
            return QString::fromUtf16(row.bank);
    }
    return {};
}

}  // namespace wallet
