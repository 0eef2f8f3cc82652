/*
 * Turns server reply records into order, course-card, lesson-hour and reward-tier values, builds
 * the requests that fetch or change them, and writes those values back into reply form. Records
 * are read through field and hoursField, which give a null text for a missing key, and the
 * writers' put leaves null texts out, so a value read and written back lacks the same keys for
 * most fields. Each request function packs its data with net::envelope and posts it under a call
 * name. Most read functions take the ApiResult handed to the callback and return nullopt when the
 * call failed or the data is no page of records. Money moves as whole cents in qint64, from
 * centsFromText or amountCents, and is shown with yuanText.
 */
#include "orders/OrdersApi.h"

#include "foundation/core/Bracketed.h"
#include "foundation/model/Codes.h"
#include "foundation/model/SessionManager.h"
#include "foundation/core/LeadingNumber.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtMath>
#include <cmath>

#include <limits>

namespace orders {

// ---- records ---------------------------------------------------------------------------------

namespace {

// A reply value as text (numbers in the platform's number form); a missing key is a null text.
QString field(const QVariantMap &record, const char *key)
{
    // constFind looks the key up without inserting it. QString() rather than an empty literal
    // keeps a missing key apart from a present one, which put later tells apart with isNull.
    const auto it = record.constFind(QLatin1String(key));
    return it == record.constEnd() ? QString() : platform::valueText(*it);
}

// A count of hours as the reply gave it, when it is one: a number of at most kMaxHours either
// way (hours left run below zero when more were taught than bought) with at most two decimals,
// or a text of such a number; anything else ("-1e+300", a dictionary, a text of words) is no
// count and shows as nothing, never as hours.
constexpr double kMaxHours = 100000;
QString hoursField(const QVariantMap &record, const char *key)
{
    // As in field, a missing key is a null text, so the key stays absent when the record is
    // written back.
    const auto it = record.constFind(QLatin1String(key));
    if (it == record.constEnd())
        return QString();
    // The stored type picks the check: numbers are range-checked as numbers, texts by pattern, and
    // every other type (bools, lists, maps) falls to the default.
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double v = it->toDouble();
        // The two-decimal test compares v * 100 with its rounding: 12.5 gives 1250 and passes,
        // 0.125 gives 12.5 against 13 and fails. Infinity and NaN fail isfinite, and 100001 fails
        // the bound.
        if (std::isfinite(v) && std::fabs(v) <= kMaxHours && std::round(v * 100) == v * 100)
            return platform::valueText(*it);
        // A present value that is no count gives the empty but non-null text, so put still writes
        // the key, as "".
        return QString(QLatin1String(""));
    }
    case QMetaType::QString: {
        // Built once and shared by every call. It allows spaces around, a leading minus but no
        // plus, one to six digits, at most two decimals and no exponent.
        static const QRegularExpression count(QStringLiteral("^\\s*-?[0-9]{1,6}(\\.[0-9]{1,2})?\\s*$"));
        const QString text = it->toString();
        // Six digits let "123456" match the pattern, so the fabs check cuts it back to kMaxHours.
        // The text comes back as given, with its spaces, not trimmed.
        if (count.match(text).hasMatch() && std::fabs(text.trimmed().toDouble()) <= kMaxHours)
            return text;
        return QString(QLatin1String(""));
    }
    default:
        return QString(QLatin1String(""));
    }
}

// "Read as a number": the leading number with an optional sign, 0 when there is none.
double leadingNumber(const QString &text)
{
    // Example: "  -12.5kg" trims to "-12.5kg". The sign, "12", the dot and "5" are consumed, end
    // stops at 5, and "-12.5" gives -12.5.
    const QString t = text.trimmed();
    int end = 0;
    // Only one sign, and only as the first character, is taken.
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    bool digits = false;
    while (end < t.size() && t.at(end).isDigit()) {
        ++end;
        digits = true;
    }
    // Digits after the dot count too, so ".5" reads as 0.5 even with no whole part.
    if (end < t.size() && t.at(end) == QLatin1Char('.')) {
        int after = end + 1;
        while (after < t.size() && t.at(after).isDigit()) {
            ++after;
            digits = true;
        }
        end = after;
    }
    // A text with no digit at all, such as "abc", "-" or an empty text, reads as 0.
    return digits ? t.left(end).toDouble() : 0.0;
}

// Maps a subject code to its name through the codes table. An empty code gives the empty text
// without any lookup.
QString subjectNameFor(const QString &code)
{
    if (code.isEmpty())
        return QString(QLatin1String(""));
    // An unknown code has no name; the row then shows empty brackets rather than a placeholder.
    return foundation::codes::returnObjectForSubjectWithCode(code).value_or(
        QString(QLatin1String("")));
}

}  // namespace

// Only four exact pairs lead anywhere: status_code "1" with contact "0" or "1", and status_code
// "3" with issuccess "0" or "1". Every other pair, a missing field or a padded " 1" included, is
// Nothing. Example: status_code "3" with issuccess "1" gives PaymentReminder.
OrderMessage::Tap OrderMessage::tap() const
{
    if (status_code == QLatin1String("1")) {
        if (contact == QLatin1String("0"))
            return Tap::ReservationPopup;
        if (contact == QLatin1String("1"))
            return Tap::AcceptanceScreen;
    } else if (status_code == QLatin1String("3")) {
        if (issuccess == QLatin1String("0"))
            return Tap::AwaitingVisitPopup;
        if (issuccess == QLatin1String("1"))
            return Tap::PaymentReminder;
    }
    return Tap::Nothing;
}

// subject already holds the subject's name here, because orderMessageFrom resolves the code as it
// reads the record.
QString OrderMessage::title() const { return foundation::text::bracketed(nickname, subject); }

// int() cuts toward zero: "12.9" gives 12 and "-1.5" gives -1. An empty total gives 0.
int OrderMessage::totalHours() const { return int(leadingNumber(total_hours)); }

CourseCard::Kind CourseCard::kind() const
{
    // The kind rests on the leading integer of type: 5 is a web page, 2 is custom, and any other
    // value is ordinary.
    switch (foundation::text::leadingInt(type)) {
    case 5:
        return Kind::WebPage;
    case 2:
        return Kind::Custom;
    default:
        return Kind::Ordinary;
    }
}

QString CourseCard::subjectName() const { return subjectNameFor(subject); }

std::optional<int> CourseCard::remainingHours() const
{
    // A blank or missing sy_hours means the hours left are unknown, which gauge keeps apart from
    // zero hours left.
    if (sy_hours.trimmed().isEmpty())
        return std::nullopt;
    return foundation::text::leadingInt(sy_hours);
}

// Unlike remainingHours, this keeps decimals, and a blank total reads as 0.
double CourseCard::totalHours() const { return leadingNumber(total_hours); }

CourseCard::Gauge CourseCard::gauge() const
{
    Gauge g;
    const std::optional<int> left = remainingHours();
    if (!left) {
        g.known = false;
        return g;
    }
    const int remaining = *left;
    // Zero or fewer hours left, as when more were taught than bought, shows the gauge full and
    // marked spent.
    if (remaining <= 0) {
        g.spent = true;
        g.value = Gauge::kMaximum;
        return g;
    }
    const double total = totalHours();
    // No hours bought (or a total below what is left) rests at the minimum; nothing divides
    // by a zero total.
    if (total <= 0 || remaining >= total) {
        g.value = Gauge::kMinimum;
        return g;
    }
    // remaining is an int and total a double, so the division is in doubles. Example: 3 left of 12
    // gives 1 - 0.25 = 0.75. qBound keeps the fraction inside the gauge's limits.
    g.value = qBound(Gauge::kMinimum, 1.0 - remaining / total, Gauge::kMaximum);
    return g;
}

// The record's "id" goes to courseCardId, and total_hours passes through hoursField so a bad count
// becomes "".
CourseHour CourseHour::fromRecord(const QVariantMap &r)
{
    CourseHour h;
    h.courseCardId = field(r, "id");
    h.teacher_id = field(r, "teacher_id");
    h.student_id = field(r, "student_id");
    h.student_card_id = field(r, "student_card_id");
    h.order_id = field(r, "order_id");
    h.hours = field(r, "hours");
    h.status = field(r, "status");
    h.confirm_time = field(r, "confirm_time");
    h.create_time = field(r, "create_time");
    h.teacherid = field(r, "teacherid");
    h.phone = field(r, "phone");
    h.door_time = field(r, "door_time");
    h.address = field(r, "address");
    h.nickname = field(r, "nickname");
    h.total_hours = hoursField(r, "total_hours");
    h.student_mobile = field(r, "student_mobile");
    h.teacher_name = field(r, "teacher_name");
    h.txcontents = field(r, "txcontents");
    h.txhours = field(r, "txhours");
    // The raw student and teacher ids are kept as well as their text forms, so cardHoursReply can
    // write them back in the type the reply used. r.value gives an invalid QVariant for a missing
    // key, which the writer checks with isValid.
    h.studentIdAsSent = r.value(QStringLiteral("student_id"));
    h.teacherIdAsSent = r.value(QStringLiteral("teacher_id"));
    return h;
}

// The state is the leading integer of status.
int CourseHour::stateCode() const { return foundation::text::leadingInt(status); }

// A negative or unreadable reward gives 0 cents, never a negative amount.
qint64 HourOption::rewardCents() const { return qMax<qint64>(0, centsFromText(reward_money)); }

// Example: 1250 cents shows as "12.5".
QString RewardTier::unitRewardText() const { return yuanText(unitRewardCents); }

// Tiers are tried in list order, so where two tiers both contain the hours, the earlier one wins.
// No match gives nullopt.
std::optional<RewardTier> RewardTier::lookUp(const QList<RewardTier> &tiers, int hours)
{
    for (const RewardTier &tier : tiers) {
        if (tier.contains(hours))
            return tier;
    }
    return std::nullopt;
}

qint64 centsFromText(const QString &text)
{
    // Past 2^53 a double no longer holds whole cents, and past qint64 rounding it is undefined:
    // a text that large (a faulty reply) is no amount.
    const double cents = leadingNumber(text) * 100.0;
    // kLimit is 2^53, the bound the comment above names.
    constexpr double kLimit = 9007199254740992.0;
    return cents > -kLimit && cents < kLimit ? qRound64(cents) : 0;
}

// Examples: 1250 gives "12" then ".50", and the trailing zero is chopped to "12.5". 1205 gives
// "12.05", 1200 gives "12" with no dot, and -5 gives "-0.05".
QString yuanText(qint64 cents)
{
    const bool negative = cents < 0;
    // Unsigned: the most negative amount has no positive counterpart in qint64.
    const quint64 a = negative ? 0 - quint64(cents) : quint64(cents);
    QString out = QString::number(a / 100);
    // Cents are written only when not zero. A non-zero rest can end in at most one zero, so one
    // chop is enough.
    if (const quint64 rest = a % 100) {
        out += QLatin1Char('.');
        out += QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (out.endsWith(QLatin1Char('0')))
            out.chop(1);
    }
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

// ---- requests and replies --------------------------------------------------------------------

namespace ordersApi {

namespace {

QString userValue(const char *key)
{
    // Reads one field of the signed-in user's info from the shared session.
    return foundation::model::SessionManager::shared().userInfoValueForKey(QLatin1String(key));
}

std::optional<QVariantList> records(const net::ApiResult &result)
{
    // A failed call gives nullopt. A call that succeeds with an empty list gives an empty page,
    // not nullopt.
    if (!result.succeeded())
        return std::nullopt;
    // A "data" that is not a list of records is not a page.
    if (result.data.isValid() && result.data.typeId() != QMetaType::QVariantList &&
        result.data.typeId() != QMetaType::QVariantMap && !result.data.toString().isEmpty())
        return std::nullopt;
    QVariantList out;
    // Entries that are not records, such as texts or numbers, are dropped, so each mapper below
    // gets a map.
    for (const QVariant &v : result.list) {
        if (v.typeId() == QMetaType::QVariantMap)
            out.append(v);
    }
    return out;
}

}  // namespace

CourseCard courseCardFrom(const QVariantMap &r)
{
    CourseCard c;
    c.nickname = field(r, "nickname");
    // Both hour counts pass through hoursField, so a count the reply mangled shows as "" and not
    // as hours. subject stays a code here and is named later by subjectName.
    c.total_hours = hoursField(r, "total_hours");
    c.order_id = field(r, "order_id");
    c.student_id = field(r, "student_id");
    c.teacher_id = field(r, "teacher_id");
    c.avatar = field(r, "avatar");
    c.avatar_new = field(r, "avatar_new");
    c.subject = field(r, "subject");
    c.tag = field(r, "tag");
    c.url_link = field(r, "url_link");
    c.grade = field(r, "grade");
    c.type = field(r, "type");
    c.door_time = field(r, "door_time");
    c.address = field(r, "address");
    c.phone = field(r, "phone");
    c.sy_hours = hoursField(r, "sy_hours");
    c.gender = field(r, "gender");
    return c;
}

OrderMessage orderMessageFrom(const QVariantMap &r)
{
    OrderMessage m;
    m.nickname = field(r, "nickname");
    m.total_hours = hoursField(r, "total_hours");
    m.order_id = field(r, "order_id");
    m.avatar = field(r, "avatar");
    m.avatar_new = field(r, "avatar_new");
    // The subject is resolved to a name while reading, and orderMessagesReply turns the name back
    // into a code.
    m.subject = subjectNameFor(platform::valueText(r.value(QStringLiteral("subject"))));
    m.student_id = field(r, "student_id");
    m.address = field(r, "address");
    m.phone = field(r, "phone");
    m.status = field(r, "status");
    m.door_time = field(r, "door_time");
    m.status_code = field(r, "status_code");
    m.contact = field(r, "contact");
    m.sxtime = field(r, "sxtime");
    m.fdsubject = field(r, "fdsubject");
    m.issuccess = field(r, "issuccess");
    return m;
}

RegistrationOrder registrationOrderFrom(const QVariantMap &r)
{
    RegistrationOrder o;
    o.orderid = field(r, "orderid");
    o.student_nick_name = field(r, "student_nick_name");
    o.address = field(r, "address");
    o.student_mobile = field(r, "student_mobile");
    o.student_id = field(r, "student_id");
    o.student_avatar = field(r, "student_avatar");
    o.student_avatar_new = field(r, "student_avatar_new");
    o.student_gender = field(r, "student_gender");
    o.grade_code = field(r, "grade_code");
    o.subject_code = field(r, "subject_code");
    o.subject_name = field(r, "subject_name");
    o.fdsubject = field(r, "fdsubject");
    o.userId = field(r, "userId");
    o.rank = field(r, "rank");
    o.sxtime = field(r, "sxtime");
    // The hour options sit two levels down, under "list" and then "list" again. A missing level
    // converts to an empty map or list, so the order then has no options.
    const QVariantList options =
        r.value(QStringLiteral("list")).toMap().value(QStringLiteral("list")).toList();
    for (const QVariant &v : options) {
        // An entry that is no record still yields an option, with every field null.
        const QVariantMap m = v.toMap();
        HourOption option;
        option.total_hours = hoursField(m, "total_hours");
        option.reward_money = field(m, "reward_money");
        option.tag = field(m, "tag");
        // Only a leading 1 selects, so "2" or a missing value gives false.
        option.isselect = foundation::text::leadingInt(field(m, "isselect")) == 1;
        o.options.append(option);
    }
    return o;
}

StudentOrderNotice studentOrderNoticeFrom(const QVariantMap &r)
{
    StudentOrderNotice o;
    o.c_name = field(r, "c_name");
    o.fdsubject = field(r, "fdsubject");
    o.level_name = field(r, "level_name");
    o.total_hours = hoursField(r, "total_hours");
    o.address = field(r, "address");
    o.phone = field(r, "phone");
    return o;
}

NoticeFields noticeFieldsFrom(const QVariantMap &r)
{
    NoticeFields n;
    n.picture = field(r, "picture");
    // A present "text" wins even when empty. "msg" is read only when "text" is absent.
    n.text = r.contains(QStringLiteral("text")) ? field(r, "text") : field(r, "msg");
    n.arra = r.value(QStringLiteral("arra")).toList();
    return n;
}

QVariantMap chatProfile(const QString &avatar, const QString &avatarNew, const QString &nickname,
                        const QString &gender, int role)
{
    // Null texts become "", so every key carries a text. role and type go as numbers, and type is
    // always 0.
    const auto orEmpty = [](const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    return {{QStringLiteral("tag_avatar"), orEmpty(avatar)},
            {QStringLiteral("tag_avatar_new"), orEmpty(avatarNew)},
            {QStringLiteral("tag_nickname"), orEmpty(nickname)},
            {QStringLiteral("tag_gender"), orEmpty(gender)},
            {QStringLiteral("tag_role"), role},
            {QStringLiteral("type"), 0}};
}

RewardTier rewardTierFrom(const QVariantMap &r)
{
    RewardTier t;
    t.unitRewardCents = centsFromText(field(r, "unit_reward"));
    // Any non-zero ifbig makes the tier open-ended, and rewardTiersReply then leaves max_hours
    // out.
    t.openEnded = foundation::text::leadingInt(field(r, "ifbig")) != 0;
    t.minHours = foundation::text::leadingInt(field(r, "min_hours"));
    t.maxHours = foundation::text::leadingInt(field(r, "max_hours"));
    t.minHour = foundation::text::leadingInt(field(r, "min_hour"));
    return t;
}

net::ApiCall courseCards(int page, net::ApiCallback done)
{
    // The page number and page size go as decimal texts, and the user id comes from the session.
    const QVariantMap data{{QStringLiteral("userId"), userValue("user_id")},
                           {QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("pageSize"), QString::number(kCardPageSize)}};
    net::CallOptions options;
    options.name = QStringLiteral("courseListRequest");
    return net::post(QStringLiteral("~/api/user/coursecard/student/lists"),
                     net::envelope(data, QStringLiteral("PageVO")), std::move(done), options);
}

std::optional<QList<CourseCard>> readCourseCards(const net::ApiResult &result)
{
    const auto list = records(result);
    if (!list)
        return std::nullopt;
    QList<CourseCard> cards;
    cards.reserve(list->size());
    for (const QVariant &v : *list)
        cards.append(courseCardFrom(v.toMap()));
    return cards;
}

net::ApiCall orderMessages(net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("courseCardMessageList");
    return net::post(QStringLiteral("~/api/propose/list/version4"),
                     net::envelope(userValue("user_id"), QStringLiteral("String")),
                     std::move(done), options);
}

std::optional<QList<OrderMessage>> readOrderMessages(const net::ApiResult &result)
{
    const auto list = records(result);
    if (!list)
        return std::nullopt;
    QList<OrderMessage> messages;
    for (const QVariant &v : *list)
        messages.append(orderMessageFrom(v.toMap()));
    return messages;
}

net::ApiCall planStates(const QStringList &orderIds, net::ApiCallback done)
{
    // The order ids are sent as one list value. fromid and client_type are added at the top level
    // of the envelope, beside what net::envelope built.
    QVariantMap body = net::envelope(QVariant(orderIds), QStringLiteral("String"));
    // The teaching-plan server is told the platform with a capital "OS".
    body.insert(QStringLiteral("fromid"), QStringLiteral("iOS"));
    body.insert(QStringLiteral("client_type"), QStringLiteral("teacher"));
    net::CallOptions options;
    options.name = QStringLiteral("TeachPlanStateRequest");
    return net::post(QStringLiteral("#/teachplan/order/detail"), body, std::move(done), options);
}

std::optional<PlanStates> readPlanStates(const net::ApiResult &result)
{
    // No reply, a failure or an empty list gives nullopt.
    if (!result.succeeded() || result.list.isEmpty())
        return std::nullopt;
    const QVariant first = result.list.first();
    // A first entry that is the text "null" means no states. planStatesReply writes exactly this
    // for an empty set.
    if (first.typeId() == QMetaType::QString && first.toString() == QLatin1String("null"))
        return std::nullopt;
    PlanStates states;
    for (const QVariant &v : result.list) {
        const QVariantMap m = v.toMap();
        const QString orderId = field(m, "orderId");
        // Entries without an order id are skipped and not stored under an empty key.
        if (orderId.isEmpty())
            continue;
        states.insert(orderId, {field(m, "planStatus"), field(m, "planId")});
    }
    return states;
}

std::optional<QList<CourseHour>> readCourseHours(const net::ApiResult &result)
{
    const auto list = records(result);
    if (!list)
        return std::nullopt;
    QList<CourseHour> hours;
    for (const QVariant &v : *list)
        hours.append(CourseHour::fromRecord(v.toMap()));
    return hours;
}

net::ApiCall cardHours(const QString &orderId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("cardDetailRequest");
    return net::post(QStringLiteral("~/api/user/coursecarditem/list"),
                     net::envelope(QVariantMap{{QStringLiteral("order_id"), orderId}},
                                   QStringLiteral("StudentCardItemVO")),
                     std::move(done), options);
}

std::optional<CardHours> readCardHours(const net::ApiResult &result)
{
    const auto list = records(result);
    if (!list)
        return std::nullopt;
    CardHours out;
    // The card-level fields are read from every record, so the last record's values remain. An
    // empty page leaves them at their defaults.
    for (const QVariant &v : *list) {
        const QVariantMap r = v.toMap();
        out.hours.append(CourseHour::fromRecord(r));
        out.address = field(r, "address");
        out.doorTime = field(r, "door_time");
        out.studentMobile = field(r, "student_mobile");
        out.continueHours = foundation::text::leadingInt(field(r, "txxkhours"));
        out.continueText = field(r, "txxkcontents");
        out.continueTip = foundation::text::leadingInt(field(r, "istip"));
    }
    return out;
}

net::ApiCall studentProfile(const QString &studentId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("studentDetailForChat");
    return net::post(QStringLiteral("~/api/student/profile/seconde/get/"),
                     net::envelope(QVariantMap{{QStringLiteral("user_id"), studentId}},
                                   QStringLiteral("StudentProfileSVO")),
                     std::move(done), options);
}

std::optional<StudentProfile> readStudentProfile(const net::ApiResult &result)
{
    if (!result.succeeded())
        return std::nullopt;
    // A reply with no first record, or an empty one, is nullopt.
    const QVariantMap first = result.firstRecord();
    if (first.isEmpty())
        return std::nullopt;
    // A missing key is the empty text, as the chat's extension wants it.
    auto text = [&](const char *key) {
        const QString t = field(first, key);
        return t.isNull() ? QString(QLatin1String("")) : t;
    };
    return StudentProfile{text("nickname"), text("gender")};
}

QVariantMap reminderData(const Reminder &r)
{
    QVariantMap data{{QStringLiteral("student_id"), r.studentId},
                     {QStringLiteral("teacher_id"), r.teacherId},
                     {QStringLiteral("hours"), r.hours},
                     {QStringLiteral("order_id"), r.orderId}};
    // Selection sends its ids. Count sends only the four base fields. Continue sends an empty ids
    // text with type "1".
    switch (r.form) {
    case Reminder::Form::Selection:
        data.insert(QStringLiteral("ids"), r.ids);
        break;
    case Reminder::Form::Count:
        break;
    case Reminder::Form::Continue:
        data.insert(QStringLiteral("ids"), QString(QLatin1String("")));
        data.insert(QStringLiteral("type"), QStringLiteral("1"));
        break;
    }
    return data;
}

net::ApiCall remind(const Reminder &reminder, net::ApiCallback done)
{
    net::CallOptions options;
    // The call name follows the form, so a continue reminder is posted under its own name at the
    // same path.
    options.name = reminder.form == Reminder::Form::Continue
                       ? QStringLiteral("remindContinuedLesson")
                       : QStringLiteral("remindMakeSureCourseCard");
    return net::post(QStringLiteral("~/api/user/coursecard/msg/student"),
                     net::envelope(reminderData(reminder), QStringLiteral("MakeSureCourseCardVO")),
                     std::move(done), options);
}

bool reminderAccepted(const net::ApiResult &result)
{
    // This looks at the envelope's own "code" and not at result.code, as readOrderAnswer does.
    if (!result.answered())
        return false;
    const QVariant code = result.envelope.value(QStringLiteral("code"));
    const int type = code.typeId();
    const bool number = type == QMetaType::Double || type == QMetaType::Int ||
                        type == QMetaType::LongLong || type == QMetaType::UInt ||
                        type == QMetaType::ULongLong;
    // The code must be a JSON number. A code sent as text counts as not accepted, even if its
    // digits match the success value.
    return number && code.toDouble() == net::ApiResult::kSuccess;
}

net::ApiCall orderInfo(const QString &orderId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("setCardDataRequest");
    // The path has no slash after the marker: the main address ends in one.
    return net::post(QStringLiteral("~api/registrationOrders/getInfoByOrderId"),
                     net::envelope(orderId, QStringLiteral("String")), std::move(done), options);
}

std::optional<RegistrationOrder> readOrderInfo(const net::ApiResult &result)
{
    // As in readStudentProfile, success alone is not enough: an empty first record also gives
    // nullopt.
    if (!result.succeeded())
        return std::nullopt;
    const QVariantMap first = result.firstRecord();
    if (first.isEmpty())
        return std::nullopt;
    return registrationOrderFrom(first);
}

net::ApiCall rewardTiers(net::ApiCallback done)
{
    // Area, level and grade group all come from the session's user info.
    const QVariantMap data{{QStringLiteral("area_id"), userValue("area_id")},
                           {QStringLiteral("level"), userValue("new_level")},
                           {QStringLiteral("grade"), userValue("grade_group")}};
    net::CallOptions options;
    options.name = QStringLiteral("setCardDiscountPriceRequest");
    return net::post(QStringLiteral("~/api/tsale/getSale"),
                     net::envelope(data, QStringLiteral("TeacherPriceVO")), std::move(done),
                     options);
}

std::optional<QList<RewardTier>> readRewardTiers(const net::ApiResult &result)
{
    const auto list = records(result);
    if (!list)
        return std::nullopt;
    QList<RewardTier> tiers;
    for (const QVariant &v : *list)
        tiers.append(rewardTierFrom(v.toMap()));
    return tiers;
}

net::ApiCall saveCourseCard(const CourseCardSave &save, net::ApiCallback done)
{
    const RegistrationOrder &o = save.order;
    // Null texts become "", so every key is sent. status and unit_hours are always "1".
    auto text = [](const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    const QVariantMap data{
        {QStringLiteral("status"), QStringLiteral("1")},
        {QStringLiteral("area_id"), text(save.areaId)},
        {QStringLiteral("grade_code"), text(o.grade_code)},
        {QStringLiteral("subject_code"), text(o.subject_code)},
        {QStringLiteral("subject_name"), text(o.subject_name)},
        {QStringLiteral("address"), text(o.address)},
        {QStringLiteral("door_time"), text(save.doorTime)},
        {QStringLiteral("fdsubject"), text(o.fdsubject)},
        {QStringLiteral("userId"), text(o.userId)},
        {QStringLiteral("orderid"), text(o.orderid)},
        {QStringLiteral("student_id"), text(o.student_id)},
        {QStringLiteral("total_hours"), text(save.totalHours)},
        {QStringLiteral("rank"), text(o.rank)},
        {QStringLiteral("unit_hours"), QStringLiteral("1")},
        {QStringLiteral("reward"), text(save.reward)},
    };
    net::CallOptions options;
    options.name = QStringLiteral("saveCard");
    return net::post(QStringLiteral("~/api/registrationOrders/saveCourseCardInfo"),
                     net::envelope(data, QStringLiteral("CourseCardRegisTrationOrderForTeacherVO")),
                     std::move(done), options);
}

net::ApiCall refuseOrder(const QString &orderId, const QString &reason, net::ApiCallback done)
{
    // The reason goes as cancel_reason beside the order id.
    const QVariantMap data{{QStringLiteral("orderid"), orderId},
                           {QStringLiteral("cancel_reason"), reason}};
    net::CallOptions options;
    options.name = QStringLiteral("rejectAcceptOrder");
    return net::post(QStringLiteral("~/api/registrationOrders/courseCardRefuse"),
                     net::envelope(data, QStringLiteral("CourseCardRegisTrationOrderForTeacherVO")),
                     std::move(done), options);
}

net::ApiCall contactCheck(const QString &orderId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("iscourseCardContact");
    // contactCheck and visitSuccess each send the bare order id as a String envelope, to different
    // paths.
    return net::post(QStringLiteral("~/api/update/yuyue/contact"),
                     net::envelope(orderId, QStringLiteral("String")), std::move(done), options);
}

net::ApiCall visitSuccess(const QString &orderId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("visitSuccessPost");
    return net::post(QStringLiteral("~/api/update/yuyue/success"),
                     net::envelope(orderId, QStringLiteral("String")), std::move(done), options);
}

net::ApiCall visitFailure(const QString &orderId, const QString &reason, net::ApiCallback done)
{
    // The reason goes under "value", the order id under "id", and the user id comes from the
    // session.
    const QVariantMap data{{QStringLiteral("value"), reason},
                           {QStringLiteral("id"), orderId},
                           {QStringLiteral("user_id"), userValue("user_id")}};
    net::CallOptions options;
    options.name = QStringLiteral("unsatisfactoryUnpay");
    return net::post(QStringLiteral("~/api/update/table/content"),
                     net::envelope(data, QStringLiteral("TableColValueVO")), std::move(done),
                     options);
}

OrderAnswer readOrderAnswer(const net::ApiResult &result)
{
    // A call that got no reply is told apart from a reply with an unknown code, which is Other.
    if (!result.answered())
        return OrderAnswer::NotAnswered;
    switch (result.code) {
    case net::ApiResult::kSuccess:
        return OrderAnswer::Accepted;
    // Code 5001 maps to NoLongerOpen.
    case 5001:
        return OrderAnswer::NoLongerOpen;
    default:
        return OrderAnswer::Other;
    }
}

QString visitFailureMessage(const net::ApiResult &result)
{
    // An empty message from the server falls back to a fixed failure text.
    return result.msg.isEmpty() ? QStringLiteral("服务器返回失败") : result.msg;
}

net::ApiCall cardOrderDetail(const QString &orderId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("orderDetail");
    return net::post(QStringLiteral("~/api/second/payorder/detail"),
                     net::envelope(QVariantMap{{QStringLiteral("payOrderId"), orderId}},
                                   QStringLiteral("UserInfoRequest")),
                     std::move(done), options);
}

CardOrderDetail readCardOrderDetail(const net::ApiResult &result)
{
    CardOrderDetail detail;
    // The reply's success is not checked here. Data that is no map gives a detail whose fields are
    // all empty.
    if (result.data.typeId() != QMetaType::QVariantMap)
        return detail;
    detail.data = result.data.toMap();
    detail.bodyStr = field(detail.data, "bodyStr");
    detail.way = field(detail.data, "way");
    return detail;
}

net::ApiCall continueOrder(const QString &orderId, qint64 hours, net::ApiCallback done)
{
    const QVariantMap data{{QStringLiteral("order_id"), orderId},
                           {QStringLiteral("total_hours"), QString::number(hours)}};
    net::CallOptions options;
    options.name = QStringLiteral("addClassRequest");
    return net::post(QStringLiteral("~/api/xuke/saveorder"),
                     net::envelope(data, QStringLiteral("PayOrderRequest")), std::move(done),
                     options);
}

net::ApiCall saveComplaint(const LessonComplaint &complaint, net::ApiCallback done)
{
    // The complaining student's id comes from the session, and the teacher's id from the
    // complaint.
    const QVariantMap data{{QStringLiteral("hours"), complaint.hours},
                           {QStringLiteral("contents"), complaint.contents},
                           {QStringLiteral("order_id"), complaint.orderId},
                           {QStringLiteral("teacher_user_id"), complaint.teacherUserId},
                           {QStringLiteral("student_user_id"), userValue("user_id")}};
    net::CallOptions options;
    options.name = QStringLiteral("rejectGroundsRequest");
    return net::post(QStringLiteral("~/api/save/complain"),
                     net::envelope(data, QStringLiteral("TUserComplainVO")), std::move(done),
                     options);
}

QString payWayText(const QString &way, const QString &status)
{
    // Names keyed by pay-way code. Codes 1 to 7 carry a leading space to set them apart when
    // joined, while 8 and 9 do not.
    static const QHash<QString, QString> names{
        {QStringLiteral("1"), QStringLiteral(" 支付宝")},  {QStringLiteral("2"), QStringLiteral(" 中国银联")},
        {QStringLiteral("3"), QStringLiteral(" 余额支付")}, {QStringLiteral("4"), QStringLiteral(" 线下支付")},
        {QStringLiteral("5"), QStringLiteral(" 代付")},    {QStringLiteral("6"), QStringLiteral(" 其他")},
        {QStringLiteral("7"), QStringLiteral(" 微信")},    {QStringLiteral("8"), QStringLiteral("平台")},
        {QStringLiteral("9"), QStringLiteral("星级减钱")},
    };
    // An empty way shows the awaiting-payment text only when status is "0". Otherwise it shows
    // nothing.
    if (way.isEmpty())
        return status == QLatin1String("0") ? QStringLiteral("待支付") : QString(QLatin1String(""));
    QString text(QLatin1String(""));
    // way is a comma-separated list of codes, named in order. An unknown code, or one with spaces
    // such as " 7" in "1, 7", adds nothing.
    for (const QString &code : way.split(QLatin1Char(',')))
        text += names.value(code);
    return text;
}

QString exchangeTime(const QString &time)
{
    // Everything from the first dot on is cut: "12:30:05.123" gives "12:30:05". A text with no dot
    // comes back unchanged.
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    return dot < 0 ? time : time.left(dot);
}

std::optional<qint64> amountCents(const QString &amount)
{
    // Unlike centsFromText, this accepts only a whole amount: spaces around, an optional sign,
    // ASCII digits, an optional dot with digits, and nothing more.
    const QString t = amount.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A plus sign is consumed and leaves the amount positive.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 yuan = 0;
    bool digits = false;
    // isDigit alone accepts digits of other scripts. The unicode() < 128 test keeps only 0 to 9.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        if (yuan > (std::numeric_limits<qint64>::max() / 10 - 9) / 100)
            return std::nullopt;  // beyond any amount an order holds
        yuan = yuan * 10 + t[i].digitValue();
        digits = true;
    }
    qint64 fraction = 0;  // in thousandths
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        int places = 0;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++places) {
            digits = true;
            // Digits after the third decimal are still consumed, so they must be digits, but they
            // are dropped.
            if (places < 3)
                fraction = fraction * 10 + t[i].digitValue();
        }
        // The fraction is padded to thousandths: "1.5" gives 500.
        for (; places < 3; ++places)
            fraction *= 10;
    }
    // No digit at all (an empty text, "." or "-"), or any text left over (as in "12 yuan"), gives
    // nullopt.
    if (!digits || i != t.size())
        return std::nullopt;
    // Adding 5 before dividing by 10 rounds half up on the magnitude, and the sign is applied
    // afterwards. Examples: "12.345" gives 1200 + 35 = 1235, "12.3449" uses only 344 and gives
    // 1234, and "-0.005" gives -1.
    const qint64 cents = yuan * 100 + (fraction + 5) / 10;
    return negative ? -cents : cents;
}

qint64 wholeYuan(qint64 cents)
{
    // Rounds half away from zero: 150 gives 2, 149 gives 1, and -150 gives -2.
    return cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100);
}

// ---- answers written from records -------------------------------------------------------------

namespace {

net::ApiResult succeededWith(const QVariant &data, const QString &msg = QStringLiteral("成功"))
{
    // The reply carries the success code and the message, and "data" only when a value is given.
    QVariantMap reply{{QStringLiteral("code"), net::ApiResult::kSuccess},
                      {QStringLiteral("msg"), msg}};
    if (data.isValid())
        reply.insert(QStringLiteral("data"), data);
    // The written reply is serialized to compact JSON and read back through net::readReply, the
    // same way a server reply is read.
    return net::readReply(QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact));
}

// A text field of a written record; a null text (a key the reply lacked) is left out.
void put(QVariantMap &record, const char *key, const QString &value)
{
    // An empty but non-null value is still written, so the "" that hoursField gives for a bad
    // count survives.
    if (!value.isNull())
        record.insert(QLatin1String(key), value);
}

}  // namespace

net::ApiResult courseCardsReply(const QList<CourseCard> &cards)
{
    QVariantList list;
    for (const CourseCard &c : cards) {
        QVariantMap r;
        // The keys mirror courseCardFrom, and fields that were missing when read stay missing.
        put(r, "nickname", c.nickname);
        put(r, "total_hours", c.total_hours);
        put(r, "order_id", c.order_id);
        put(r, "student_id", c.student_id);
        put(r, "teacher_id", c.teacher_id);
        put(r, "avatar", c.avatar);
        put(r, "avatar_new", c.avatar_new);
        put(r, "subject", c.subject);
        put(r, "tag", c.tag);
        put(r, "url_link", c.url_link);
        put(r, "grade", c.grade);
        put(r, "type", c.type);
        put(r, "door_time", c.door_time);
        put(r, "address", c.address);
        put(r, "phone", c.phone);
        put(r, "sy_hours", c.sy_hours);
        put(r, "gender", c.gender);
        list.append(r);
    }
    return succeededWith(list);
}

net::ApiResult orderMessagesReply(const QList<OrderMessage> &messages)
{
    QVariantList list;
    for (const OrderMessage &m : messages) {
        QVariantMap r;
        put(r, "nickname", m.nickname);
        put(r, "total_hours", m.total_hours);
        put(r, "order_id", m.order_id);
        put(r, "avatar", m.avatar);
        put(r, "avatar_new", m.avatar_new);
        // The name is turned back into its code. An empty name, or a name with no code, which
        // value_or makes null, writes no subject.
        if (!m.subject.isEmpty())
            put(r, "subject",
                foundation::codes::returnCodeForSubjectWithObject(m.subject).value_or(QString()));
        put(r, "student_id", m.student_id);
        put(r, "address", m.address);
        put(r, "phone", m.phone);
        put(r, "status", m.status);
        put(r, "door_time", m.door_time);
        put(r, "status_code", m.status_code);
        put(r, "contact", m.contact);
        put(r, "sxtime", m.sxtime);
        put(r, "fdsubject", m.fdsubject);
        put(r, "issuccess", m.issuccess);
        list.append(r);
    }
    return succeededWith(list);
}

net::ApiResult planStatesReply(const PlanStates &states)
{
    QVariantList list;
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        list.append(QVariantMap{{QStringLiteral("orderId"), it.key()},
                                {QStringLiteral("planStatus"), it->status},
                                {QStringLiteral("planId"), it->planId}});
    }
    // An empty set is written as the single text "null", which readPlanStates reads back as
    // nullopt.
    if (list.isEmpty())
        list.append(QStringLiteral("null"));
    return succeededWith(list);
}

net::ApiResult cardHoursReply(const CardHours &card)
{
    QVariantList list;
    for (const CourseHour &h : card.hours) {
        QVariantMap r;
        put(r, "id", h.courseCardId);
        put(r, "teacher_id", h.teacher_id);
        put(r, "student_id", h.student_id);
        // The ids as first sent replace the text forms put just wrote, so they keep their original
        // JSON type.
        if (h.studentIdAsSent.isValid())
            r.insert(QStringLiteral("student_id"), h.studentIdAsSent);
        if (h.teacherIdAsSent.isValid())
            r.insert(QStringLiteral("teacher_id"), h.teacherIdAsSent);
        put(r, "student_card_id", h.student_card_id);
        put(r, "order_id", h.order_id);
        put(r, "hours", h.hours);
        put(r, "status", h.status);
        put(r, "confirm_time", h.confirm_time);
        put(r, "create_time", h.create_time);
        put(r, "teacherid", h.teacherid);
        put(r, "phone", h.phone);
        put(r, "nickname", h.nickname);
        put(r, "total_hours", h.total_hours);
        put(r, "teacher_name", h.teacher_name);
        put(r, "txcontents", h.txcontents);
        put(r, "txhours", h.txhours);
        // The card-level fields are written into every record, matching readCardHours, which takes
        // them from each one.
        put(r, "address", card.address);
        put(r, "door_time", card.doorTime);
        put(r, "student_mobile", card.studentMobile);
        // The continue count and tip are always written as numbers, even when the reply that was
        // read lacked them.
        r.insert(QStringLiteral("txxkhours"), card.continueHours);
        put(r, "txxkcontents", card.continueText);
        r.insert(QStringLiteral("istip"), card.continueTip);
        list.append(r);
    }
    return succeededWith(list);
}

net::ApiResult studentProfileReply(const StudentProfile &profile)
{
    QVariantMap r;
    // readStudentProfile turned absent keys into "", so both keys are always written here.
    put(r, "nickname", profile.nickname);
    put(r, "gender", profile.gender);
    return succeededWith(r);
}

net::ApiResult orderInfoReply(const RegistrationOrder &o)
{
    QVariantMap r;
    put(r, "orderid", o.orderid);
    put(r, "student_nick_name", o.student_nick_name);
    put(r, "address", o.address);
    put(r, "student_mobile", o.student_mobile);
    put(r, "student_id", o.student_id);
    put(r, "student_avatar", o.student_avatar);
    put(r, "student_avatar_new", o.student_avatar_new);
    put(r, "student_gender", o.student_gender);
    put(r, "grade_code", o.grade_code);
    put(r, "subject_code", o.subject_code);
    put(r, "subject_name", o.subject_name);
    put(r, "fdsubject", o.fdsubject);
    put(r, "userId", o.userId);
    put(r, "rank", o.rank);
    put(r, "sxtime", o.sxtime);
    QVariantList options;
    for (const HourOption &h : o.options) {
        QVariantMap m;
        put(m, "total_hours", h.total_hours);
        put(m, "reward_money", h.reward_money);
        put(m, "tag", h.tag);
        // The selection goes as 1 or 0, which reads back as true only for 1.
        m.insert(QStringLiteral("isselect"), h.isselect ? 1 : 0);
        options.append(m);
    }
    // The options are nested under "list" and "list" again, the shape registrationOrderFrom reads.
    r.insert(QStringLiteral("list"), QVariantMap{{QStringLiteral("list"), options}});
    // The single order is sent as a list holding one record.
    return succeededWith(QVariantList{r});
}

net::ApiResult rewardTiersReply(const QList<RewardTier> &tiers)
{
    QVariantList list;
    for (const RewardTier &t : tiers) {
        // The cents go out as yuan text, which centsFromText reads back to the same amount: 1250
        // gives "12.5", which gives 1250.
        QVariantMap r{{QStringLiteral("unit_reward"), t.unitRewardText()},
                      {QStringLiteral("ifbig"), t.openEnded ? 1 : 0},
                      {QStringLiteral("min_hours"), t.minHours},
                      {QStringLiteral("min_hour"), t.minHour}};
        // An open-ended tier has no upper bound, so max_hours is written only for closed tiers.
        if (!t.openEnded)
            r.insert(QStringLiteral("max_hours"), t.maxHours);
        list.append(r);
    }
    return succeededWith(list);
}

net::ApiResult cardOrderDetailReply(const QString &bodyStr, const QString &way)
{
    QVariantMap r;
    put(r, "bodyStr", bodyStr);
    put(r, "way", way);
    return succeededWith(r);
}

net::ApiResult plainSuccessReply(const QString &msg)
{
    // The message is always passed, so the default message is never used here, and a null message
    // becomes "".
    return succeededWith(QVariant(), msg.isNull() ? QString(QLatin1String("")) : msg);
}

}  // namespace ordersApi

}  // namespace orders
