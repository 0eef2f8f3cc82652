#pragma once

// The teacher's wallet on the loopback marketplace: the account summary, bank cards, the
// withdrawal, the pay-password check, recharge orders and their payment, payment records and
// coupons. A teacher's wallet starts from the demo data loaded as fixtures of the wallet's
// paths (devserver/demo/wallet.json), else empty (always empty for a teacher registered on the
// stand-in); tests set it with the functions below.
//
// Payments: the stand-in payment services report a paid order to "<base>/paygate/pay"
// ({"service", "order", "status"}); a paid order credits the balance and adds a record.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// The wallet of the teacher with this user id (amounts as text with two decimals; "cards",
// "records", "coupons" as lists).
QJsonObject walletOf(DevServer &server, const QString &userId);
// Sets the balance and the part of it not yet credited, in cents.
void setWalletBalance(DevServer &server, const QString &userId, qint64 amountCents,
                      qint64 preamountCents = 0);
qint64 walletBalanceCents(DevServer &server, const QString &userId);
// Replaces the fields given (e.g. "ranking", "jixiao", "gross_wages", "bursary"); a null value
// removes the field from the summary.
void setWalletFields(DevServer &server, const QString &userId, const QJsonObject &fields);
// Binds a card {"card_name", "card_num", "cname"}; returns its record with its "id".
QJsonObject addWalletCard(DevServer &server, const QString &userId, const QJsonObject &card);
void setWalletRecords(DevServer &server, const QString &userId, const QJsonArray &records);
void setWalletCoupons(DevServer &server, const QString &userId, const QJsonArray &coupons);
// An exchange code that adds `coupon` once.
void addExchangeCode(DevServer &server, const QString &code, const QJsonObject &coupon);
// Answers every request to `path` (as the client builds it, "~/api/…") with `reply` as it is,
// until cleared with an empty object.
void forceWalletReply(DevServer &server, const QString &clientPath, const QJsonObject &reply);
// Sets the teacher's pay password: `hash` as the client sends it (salted MD5), of which the
// stand-in keeps its own slow hash.
void setPayPasswordHash(DevServer &server, const QString &userId, const QString &hash);

}  // namespace devserver
