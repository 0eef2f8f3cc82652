#pragma once

// What the me tab and the settings screen show, from the records as they came: the counters,
// the right-hand texts of the menu rows, the masked phone number and the cache size. Plain
// functions, so that every rule can be read as a table in the tests.

#include "mine/MineApi.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace mine::texts {

// The three counters of the counter row.
struct Counters
{
    QString lessons;
    QString income;
    QString rating;
};
// What a figure of the signed-in teacher shows while its record has not been read (not yet
// answered, or answered with nothing readable): not known, never a zero.
inline QString notKnown() { return QStringLiteral("--"); }

// Signed out: "-" three times. Signed in: the record's "count" and the account's
// "gross_wages" ("0" when absent, null or "(null)"), and the score of "avgScore" out of five
// (foundation::score::figures); notKnown() for each whose record has not been read, and for a
// count, an amount or a score that no teacher can have (foundation/core/Figures.h; a score
// outside 0 to 10).
Counters counters(bool signedIn, const std::optional<api::TeacherRecord> &teacher,
                  const std::optional<api::AccountRecord> &account);
// "avgScore" as a number, out of ten (its leading number; 0 when there is none).
double averageScore(const api::TeacherRecord &teacher);

// "%@元" of "amount", "0.00元" without one; the server's text is not re-formatted. Signed
// out, signed in without an account record read, or an amount that is not sane: notKnown().
QString walletText(bool signedIn, const std::optional<api::AccountRecord> &account);
// "暂无学生" when absent or a count of 0, else "%@人"; signed in without a teacher record read,
// or a count that is not sane (0.1 included): notKnown().
QString studentsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher);
// "暂无评价" when absent or a count of 0, else "%@条"; signed in without a teacher record read,
// or a count that is not sane (0.1 included): notKnown().
QString evaluationsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher);
// Signed out: "". Signed in: the article count (an invalid `articleNum`: not read yet), "0"
// when null or "(null)"; notKnown() when not read or not a sane count.
QString articlesText(bool signedIn, const QVariant &articleNum);

// The certification overview's state for a teacher record "status": 1 → 1, -1 → 2, 0 → 0,
// anything else → 3.
int certificationState(const QString &status);
// Why a header button (`what`: "二维码", "我的主页") does not open for a teacher of this
// "status": under review (-1) it waits for the decision; otherwise the teacher is not certified.
QString headerButtonClosed(const QString &status, const QString &what);
// The avatar placeholder by gender: "M" "laoshi.png", "F" "laoshi2.png", else
// "laoshi_notLogin.png".
QString avatarPlaceholder(const QString &gender);
// Whether the avatar address is the teacher's own picture (not empty, not the default
// "…avater.jpg").
bool hasOwnAvatar(const QString &avatarNew);

// The bound phone number with its 4th to 7th characters as "****"; a number too short to mask
// shows as it is.
QString maskedPhone(const QString &phone);
// Bytes as "%.1fM" of mebibytes.
QString cacheSizeText(qint64 bytes);

}  // namespace mine::texts
