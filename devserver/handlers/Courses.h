#pragma once

// What the courses group tells the other groups of a teacher's course cards and order messages.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace devserver {

class DevServer;

// The subject codes ("SX", "YW", …) of the teacher's course cards and order messages, in the
// order first met.
QStringList courseSubjectsOf(DevServer &server, const QString &teacherId);
// Whether the order is one of the teacher's: a course card, an order message or a pending order
// of theirs. (The state's lock is recursive: this may run inside DevServer::withState.)
bool isCourseOrderOf(DevServer &server, const QString &teacherId, const QString &orderId);
// Whether the order is a course card, an order message or a pending order of a teacher other
// than this one (an order the stand-in holds for nobody, such as a paid order a test sets, is
// nobody's).
bool isAnotherTeachersOrder(DevServer &server, const QString &teacherId, const QString &orderId);

// The orders whose order messages the refusals ("orders/refused") took off the courses tab: a
// refusal of a message (or of an order in both lists), and one an earlier stand-in kept without
// saying what it refused. A refusal of a pending order alone closes no message (inside
// DevServer::withState).
QSet<QString> refusedMessageOrders(const QVariantMap &state);
// The highest order id the stand-in holds anywhere: the demo's cards, messages, pending orders
// and plan states, and every teacher's lists and records by order id in the state. A new order
// takes an id above it, so that an id names one order.
qint64 highestOrderId(DevServer &server);

}  // namespace devserver
