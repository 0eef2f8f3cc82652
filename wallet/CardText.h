#pragma once

// How the wallet writes and checks bank cards: the masks of card numbers and holders, the bank
// logo picture, the card-number check and the typing rules of the card fields.

#include <QString>

namespace wallet::cardText {

// A card number as the card choice shows it: "尾号" and its last four characters (a shorter
// number follows "尾号" whole).
QString tail(const QString &cardNumber);
// A card number as the card list and the card detail show it: the tail for a number of more
// than 10 characters, a shorter one unchanged.
QString listNumber(const QString &cardNumber);
// "尾号%@" as the withdrawal result writes it: the last four characters alone.
QString lastFour(const QString &cardNumber);
// The holder with every character but the last replaced by one "*" ("王小明" → "*明"; a
// one-character name gets a "*" in front; an empty name stays empty).
QString maskedHolder(const QString &holder);
// The title of the card button of the withdrawal: "%@ 尾号%@ %@" (bank, last four, holder).
QString cardSummary(const QString &bank, const QString &cardNumber, const QString &holder);

// The bank as the card list shows it: the text after the first blank of the card's bank name
// (up to the next blank), else the whole name.
QString listBankName(const QString &cardName);
// The logo picture of a bank: "<name>.png" for the 22 banks that have their own picture,
// "其他银行.png" for any other.
QString logoFor(const QString &bank);

// The Luhn check over the digits of `number` (an empty text passes; a non-digit fails).
bool isValidCardNumber(const QString &number);
// At least 10 characters and the Luhn check.
bool isValidNumber(const QString &number);

// The typing rules of the card-adding fields: whether replacing a non-empty or empty `range`
// of `current` by `replacement` is allowed. Deleting is always allowed.
bool acceptsNumberEdit(const QString &current, int rangeLength, const QString &replacement);
bool acceptsHolderEdit(const QString &current, int rangeLength, const QString &replacement);
// The pay-password fields: refused once the field holds 17 characters, unless deleting.
bool acceptsPayPasswordEdit(const QString &current, int rangeLength, const QString &replacement);

}  // namespace wallet::cardText
