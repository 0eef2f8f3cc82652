/*
 * Text helpers for bank cards: short number forms, the masked holder, the bank word of a card
 * name, logo file names, the Luhn check and per-keystroke filters with length caps. The only state
 * is banksWithLogo, a fixed list built once.
 */
#include "wallet/CardText.h"

#include <QStringList>

namespace wallet::cardText {

namespace {

const QStringList &banksWithLogo()
{
    // Only these exact names have their own logo; logoFor sends every other name to "其他银行.png".
    static const QStringList names = {
        QStringLiteral("北京银行"),     QStringLiteral("工商银行"),
        QStringLiteral("光大银行"),     QStringLiteral("广发银行"),
        QStringLiteral("华夏银行"),     QStringLiteral("建设银行"),
        QStringLiteral("交通银行"),     QStringLiteral("民生银行"),
        QStringLiteral("农业银行"),     QStringLiteral("平安银行"),
        QStringLiteral("浦发银行"),     QStringLiteral("兴业银行"),
        QStringLiteral("邮政储蓄银行"), QStringLiteral("中信银行"),
        QStringLiteral("中国工商银行"), QStringLiteral("中国光大银行"),
        QStringLiteral("中国建设银行"), QStringLiteral("中国民生银行"),
        QStringLiteral("中国邮政储蓄银行"), QStringLiteral("招商银行"),
        QStringLiteral("中国银行"),     QStringLiteral("中国农业银行"),
    };
    return names;
}

bool isDeletion(int rangeLength, const QString &replacement)
{
    return rangeLength > 0 && replacement.isEmpty();
}

}  // namespace

QString lastFour(const QString &cardNumber) { return cardNumber.right(4); }

QString tail(const QString &cardNumber) { return QStringLiteral("尾号") + lastFour(cardNumber); }

QString listNumber(const QString &cardNumber)
{
    // A 16-digit "6225880112345674" gives "尾号5674"; numbers of up to 10 characters show unchanged.
    return cardNumber.size() > 10 ? tail(cardNumber) : cardNumber;
}

QString maskedHolder(const QString &holder)
{
    if (holder.isEmpty())
        return holder;
    // The last character may be an emoji or a rare ideograph outside the basic plane.
    int last = holder.size() - 1;
    if (last > 0 && holder.at(last).isLowSurrogate() && holder.at(last - 1).isHighSurrogate())
        --last;
    // Only the last character is kept, so a three-character name gives "*" plus its third
    // character. A name ending in an emoji keeps both halves of the surrogate pair.
    return QStringLiteral("*") + holder.mid(last);
}

QString cardSummary(const QString &bank, const QString &cardNumber, const QString &holder)
{
    return QStringLiteral("%1 %2 %3").arg(bank, tail(cardNumber), maskedHolder(holder));
}

QString listBankName(const QString &cardName)
{
    // "A B C" gives "B", "A B" also gives "B", and with no blank the whole name comes back.
    const int blank = cardName.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return cardName;
    const QString rest = cardName.mid(blank + 1);
    const int next = rest.indexOf(QLatin1Char(' '));
    return next < 0 ? rest : rest.left(next);
}

QString logoFor(const QString &bank)
{
    return banksWithLogo().contains(bank) ? bank + QStringLiteral(".png")
                                          : QStringLiteral("其他银行.png");
}

bool isValidCardNumber(const QString &number)
{
    int sum = 0;
    int position = 1;
    // Luhn check from the right: digits at odd positions add as they are, and digits at even
    // positions add their double, minus 9 when above 9. "59" gives 9 + (10 − 9) = 10, so it is
    // valid. Any non-digit fails, and an empty string sums to 0 and passes.
    for (int i = number.size() - 1; i >= 0; --i, ++position) {
        const QChar c = number.at(i);
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c.unicode() - u'0';
        if (position % 2 == 1) {
            sum += digit;
        } else {
            const int twice = digit * 2;
            sum += twice > 9 ? twice - 9 : twice;
        }
    }
    return sum % 10 == 0;
}

bool isValidNumber(const QString &number)
{
    // This sets only the lower bound of 10; the limit of 20 comes from acceptsNumberEdit.
    return number.size() >= 10 && isValidCardNumber(number);
}

bool acceptsNumberEdit(const QString &current, int rangeLength, const QString &replacement)
{
    if (isDeletion(rangeLength, replacement))
        return true;
    // A substring test: "5" and "345" are accepted, "59" and "5a" are not, and an empty
    // replacement passes.
    if (!QStringLiteral("0123456789").contains(replacement))
        return false;
    // The cap counts the text before the edit, so an edit is accepted while the text has fewer
    // than 20 characters.
    return replacement.isEmpty() || current.size() < 20;
}

bool acceptsHolderEdit(const QString &current, int rangeLength, const QString &replacement)
{
    if (isDeletion(rangeLength, replacement))
        return true;
    return replacement.isEmpty() || current.size() < 16;
}

bool acceptsPayPasswordEdit(const QString &current, int rangeLength, const QString &replacement)
{
    if (isDeletion(rangeLength, replacement))
        return true;
    return replacement.isEmpty() || current.size() < 17;
}

}  // namespace wallet::cardText
