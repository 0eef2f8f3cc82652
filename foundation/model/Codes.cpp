// Code tables: the server's codes and the texts that the screens show.
#include "foundation/model/Codes.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"

#include <algorithm>

namespace foundation::codes {

namespace {

using Pair = std::pair<const char16_t *, const char16_t *>;

// Looks `key` up in the first column and answers the second. "" for an empty key when
// `emptyIsEmpty`; no value for anything else not in the table.
std::optional<QString> lookup(std::initializer_list<Pair> table, const QString &key,
                              bool emptyIsEmpty = true)
{
    // An empty key short-circuits before the table is read, so "" answers "" even when no row has
    // an empty key.
    if (key.isEmpty() && emptyIsEmpty)
        return QStringLiteral("");
    for (const Pair &p : table) {
        // Rows are tried in order and the first match wins; the comparison is exact and
        // case-sensitive.
        if (key == QStringView(p.first))
            return QString::fromUtf16(p.second);
    }
    return std::nullopt;
}

// One row per grade group: code, group text, full text, short text, request label, range label.
struct GradeGroup
{
    // Each field is one column; gradeColumn picks the column to match and the one to answer
    // through pointers to these members.
    const char16_t *code, *group, *full, *brief, *request, *range;
};
// Row order matters only for duplicates: the first row holding a key answers it.
constexpr GradeGroup kGradeGroups[] = {
    {u"100105", u"小学1~5年级", u"小学1-5年级", u"小1~5.", u"小学1-5", u"小学1~5年级"},
    {u"100606", u"小学6年级", u"小学6年级", u"小6.", u"小升初", u"小学1~6年级"},
    {u"200102", u"初中1~2年级", u"初中1-2年级", u"初1~2.", u"初中1-2", u"初中1~2年级"},
    {u"200303", u"初中3年级", u"初中3年级", u"初3.", u"初三", u"初中1~3年级"},
    {u"300102", u"高中1~2年级", u"高中1-2年级", u"高1~2.", u"高中1-2", u"高中1~2年级"},
    {u"300303", u"高中3年级", u"高中3年级", u"高3.", u"高三", u"高中1~3年级"},
};

std::optional<QString> gradeColumn(const QString &key, const char16_t *GradeGroup::*from,
                                   const char16_t *GradeGroup::*to, bool emptyIsEmpty = true)
{
    if (key.isEmpty() && emptyIsEmpty)
        return QStringLiteral("");
    // For example returnSampleGradeWithGrade("初中3年级") matches the group column of the fourth row
    // and answers its brief text "初3.".
    for (const GradeGroup &g : kGradeGroups) {
        if (key == QStringView(g.*from))
            return QString::fromUtf16(g.*to);
    }
    return std::nullopt;
}

// Position is the grade index: 0 is 不限, 1 … 6 primary, 7 … 9 junior, 10 … 12 senior.
constexpr const char16_t *kSingleGrades[] = {
    u"不限",       u"小学一年级", u"小学二年级", u"小学三年级", u"小学四年级",
    u"小学五年级", u"小学六年级", u"初中一年级", u"初中二年级", u"初中三年级",
    u"高中一年级", u"高中二年级", u"高中三年级",
};

QVariantMap bundleDictionary(const QString &fileName)
{
    // Read anew on every look-up, as the shipped lists are small.
    return platform::Plist::readDictionary(QStringLiteral(":/bundle/") + fileName);
}

std::optional<QString> bundleText(const QString &fileName, const QString &key)
{
    const QVariant v = bundleDictionary(fileName).value(key);
    // A missing key yields an invalid QVariant, which fails this type test and gives no value, as
    // does any non-string entry.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

QString joined(const QStringList &parts) { return parts.join(QLatin1Char(',')); }

// Maps each element of a ","-joined list; elements the table does not know are left out.
std::optional<QString> mapList(const QString &text, std::optional<QString> (*one)(const QString &))
{
    // A null text is "no input" and gives no value; an empty but non-null text falls through to
    // the next test and gives "".
    if (text.isNull())
        return std::nullopt;
    if (text.isEmpty() || text == QStringLiteral("不限"))
        return QStringLiteral("");
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (part.isEmpty())
            continue;
        // For example "YW,XX,SX" → "语文,数学": XX gives no value and is left out, and an empty part
        // from ",," is skipped above.
        if (const auto mapped = one(part); mapped && !mapped->isEmpty())
            out.append(*mapped);
    }
    return joined(out);
}

}  // namespace

// ---- Subjects -------------------------------------------------------------------------------

const QStringList &subjectNames()
{
    // Built once on first call; position i here pairs with position i in subjectCodes(), which
    // subjectColumn relies on.
    static const QStringList names = {QStringLiteral("语文"), QStringLiteral("数学"),
                                      QStringLiteral("英语"), QStringLiteral("物理"),
                                      QStringLiteral("化学"), QStringLiteral("生物"),
                                      QStringLiteral("历史"), QStringLiteral("地理"),
                                      QStringLiteral("政治"), QStringLiteral("科学")};
    return names;
}

const QStringList &subjectCodes()
{
    static const QStringList codes = {
        QStringLiteral("YW"), QStringLiteral("SX"), QStringLiteral("YY"), QStringLiteral("WL"),
        QStringLiteral("HX"), QStringLiteral("SW"), QStringLiteral("LS"), QStringLiteral("DL"),
        QStringLiteral("ZZ"), QStringLiteral("KX")};
    return codes;
}

static std::optional<QString> subjectColumn(const QString &key, const QStringList &from,
                                            const QStringList &to)
{
    // An empty key gives "" before either list is searched.
    if (key.isEmpty())
        return QStringLiteral("");
    // The first position of an exact match is used to index the other list, so both lists must
    // stay the same length and order.
    const qsizetype i = from.indexOf(key);
    if (i < 0)
        return std::nullopt;
    return to.at(i);
}

std::optional<QString> returnObjectForSubjectWithCode(const QString &code)
{
    return subjectColumn(code, subjectCodes(), subjectNames());
}

std::optional<QString> returnCodeForSubjectWithObject(const QString &name)
{
    return subjectColumn(name, subjectNames(), subjectCodes());
}

std::optional<QString> returnSubjectStringWithSubjectCode(const QString &codes)
{
    return mapList(codes, &returnObjectForSubjectWithCode);
}

std::optional<QString> returnCodeSubjectStringWithSubjectString(const QString &names)
{
    return mapList(names, &returnCodeForSubjectWithObject);
}

QString returnSubjectStringBySortWithString(const QString &names)
{
    QStringList list = names.split(QLatin1Char(','));
    // "" splits into one empty element, so it and any single name come back unchanged, known or
    // not.
    if (list.size() < 2)
        return names;
    const QStringList &order = subjectNames();
    // Pairwise exchange among the names the table knows; the others keep their places.
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            // Positions are looked up afresh each time because the swaps move elements.
            // "数学,英语,语文": i=0 swaps with 语文 → "语文,英语,数学"; i=1 swaps → "语文,数学,英语".
            const qsizetype a = order.indexOf(list.at(i));
            const qsizetype b = order.indexOf(list.at(j));
            // Unknown names have position -1 and take part in no swap, so they stay at their index
            // while known names move around them.
            if (a >= 0 && b >= 0 && b < a)
                list.swapItemsAt(i, j);
        }
    }
    return joined(list);
}

std::optional<QVariantMap> parseSubjectFromCode(const QString &code)
{
    const QVariant v = bundleDictionary(QStringLiteral("SubjectName.plist")).value(code);
    // A code present but holding a non-dictionary value gives no value, the same as a missing
    // code.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

static std::optional<QString> subjectEntryText(const QString &code, const QString &key)
{
    const auto entry = parseSubjectFromCode(code);
    // Only a missing entry or key gives no value; a present key of another type is answered with
    // its toString().
    if (!entry || !entry->contains(key))
        return std::nullopt;
    return entry->value(key).toString();
}

std::optional<QString> parseSubjectNameFrom(const QString &code)
{
    return subjectEntryText(code, QStringLiteral("kmName"));
}

std::optional<QString> parseSubjectImageNameFrom(const QString &code)
{
    return subjectEntryText(code, QStringLiteral("kmPic"));
}

std::optional<QString> parseWeekdayFromCode(const QString &key)
{
    return bundleText(QStringLiteral("NameWeek.plist"), key);
}

// ---- Grades ---------------------------------------------------------------------------------

std::optional<QString> returnGradeStringWithGradeIndex(int index)
{
    // The range check guards the array index; 0 answers 不限.
    if (index < 0 || index > 12)
        return std::nullopt;
    const QString text = QString::fromUtf16(kSingleGrades[index]);
    qCDebug(lcApp).noquote() << text;
    return text;
}

std::optional<QString> returnGradeIndexWithGradeString(const QString &text)
{
    for (int i = 0; i <= 12; ++i) {
        if (text == QStringView(kSingleGrades[i])) {
            // The index is answered as text, e.g. "初中一年级" → "7".
            const QString index = QString::number(i);
            qCDebug(lcApp).noquote() << index;
            return index;
        }
    }
    return std::nullopt;
}

std::optional<QString> returnRealGradeStringWithGradeIndex(int index)
{
    std::optional<QString> text;
    // Index 0 answers "" while anything outside 0 … 12 leaves text empty and answers no value; 6,
    // 9 and 12 give the whole-stage ranges, e.g. 9 → 初中1~3年级.
    if (index == 0)
        text = QStringLiteral("");
    else if (index >= 1 && index <= 5)
        text = QStringLiteral("小学1~5年级");
    else if (index == 6)
        text = QStringLiteral("小学1~6年级");
    else if (index == 7 || index == 8)
        text = QStringLiteral("初中1~2年级");
    else if (index == 9)
        text = QStringLiteral("初中1~3年级");
    else if (index == 10 || index == 11)
        text = QStringLiteral("高中1~2年级");
    else if (index == 12)
        text = QStringLiteral("高中1~3年级");
    if (text)
        qCDebug(lcApp).noquote() << *text;
    return text;
}

std::optional<QString> parseGradeFromSubjectCode(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("");
    // Only the first character is read: "200102" → 初中, and a code starting with any other
    // character gives no value.
    switch (code.at(0).unicode()) {
    case u'1':
        return QStringLiteral("小学");
    case u'2':
        return QStringLiteral("初中");
    case u'3':
        return QStringLiteral("高中");
    default:
        return std::nullopt;
    }
}

std::optional<QString> returnObjectForGradeWithObjectCode(const QString &groupCode)
{
    return gradeColumn(groupCode, &GradeGroup::code, &GradeGroup::group);
}

std::optional<QString> returnFullGradeWithGrade(const QString &groupCode)
{
    return gradeColumn(groupCode, &GradeGroup::code, &GradeGroup::full);
}

std::optional<QString> returnSampleGradeWithGrade(const QString &groupText)
{
    return gradeColumn(groupText, &GradeGroup::group, &GradeGroup::brief);
}

std::optional<QString> returnCodeForGradeWithObject(const QString &requestLabel)
{
    // With emptyIsEmpty false an empty label is searched like any other and, matching no row,
    // gives no value; "小升初" → "100606".
    return gradeColumn(requestLabel, &GradeGroup::request, &GradeGroup::code, false);
}

std::optional<QString> returnFullGradeCodeWithGrade(const QString &rangeLabel)
{
    // The range labels 小学1~6年级, 初中1~3年级 and 高中1~3年级 lead to the single-year group codes, e.g.
    // "初中1~3年级" → "200303".
    return gradeColumn(rangeLabel, &GradeGroup::range, &GradeGroup::code);
}

std::optional<QString> parseGradeFromCode(const QString &groupCode)
{
    return bundleText(QStringLiteral("gradeName.plist"), groupCode);
}

QStringList returnGradeArrayWithGradeString(const QString &groupCodes)
{
    QStringList out;
    // The file is read once per call, not once per code.
    const QVariantMap names = bundleDictionary(QStringLiteral("gradeName.plist"));
    // Empty parts from ",," or a trailing comma are skipped, and codes the file lacks are dropped,
    // so "100105,,999" can give a single text.
    for (const QString &code : groupCodes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (names.contains(code))
            out.append(names.value(code).toString());
    }
    return out;
}

QVariantList sortForGradeWithArray(const QVariantList &codes)
{
    QVariantList sorted = codes;
    // Fewer than two entries come back as an unsorted copy.
    if (sorted.size() < 2)
        return sorted;
    // Text that is not a whole number converts to 0 and sorts first; stable_sort keeps entries
    // with equal values in their input order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant &a, const QVariant &b) {
        return a.toLongLong() < b.toLongLong();
    });
    return sorted;
}

// ---- Other codes ----------------------------------------------------------------------------

std::optional<QString> parseLevelFromString(const QString &code)
{
    // Passing false makes "" answer no value instead of "".
    return lookup({{u"0", u"认证中"},
                   {u"1", u"教员"},
                   {u"2", u"教师"},
                   {u"3", u"中级"},
                   {u"4", u"高级"},
                   {u"5", u"专家"},
                   {u"6", u"教授"}},
                  code, false);
}

std::optional<QString> levelCodeWithLevel(const QString &level)
{
    // An empty level answers "" through the default emptyIsEmpty.
    return lookup({{u"认证中", u"0"},
                   {u"教师", u"1"},
                   {u"中级", u"2"},
                   {u"高级", u"3"},
                   {u"专家", u"4"},
                   {u"特级", u"5"}},
                  level);
}

std::optional<QString> studyTypeCodeWithStudyType(const QString &studyType)
{
    // 不限 answers "", the same as an empty input.
    return lookup({{u"老师上门", u"3"}, {u"教学点", u"2"}, {u"学生上门", u"1"}, {u"不限", u""}},
                  studyType);
}

QString parseStudyTypeFromCode(const QString &codes)
{
    if (codes.isEmpty())
        return QStringLiteral("");
    const QVariantMap names = bundleDictionary(QStringLiteral("studyType.plist"));
    // Each of "1", "2" and "3" is replaced wherever it occurs in the text, in that order, by its
    // studyType.plist text; a code the file lacks is replaced by "".
    QString text = codes;
    for (const QString &code : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        text.replace(code, names.value(code).toString());
    // Only one trailing comma is removed, e.g. "1,3," ends without its last comma.
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

std::optional<QString> parseCourseTypeFromCode(int code)
{
    // Codes other than 1, 2 and 3 give no value.
    switch (code) {
    case 1:
        return QStringLiteral("一对一");
    case 2:
        return QStringLiteral("小班授课");
    case 3:
        return QStringLiteral("网络授课");
    default:
        return std::nullopt;
    }
}

QString parsePeriodFromPeriod(int period)
{
    // Any period other than 1 or 2, including 0 and negatives, answers 晚上.
    if (period == 1)
        return QStringLiteral("上午");
    if (period == 2)
        return QStringLiteral("下午");
    return QStringLiteral("晚上");
}

std::optional<QString> returnNStringWeekFromNSNumber(int weekday)
{
    static constexpr const char16_t *kDays[] = {u"周一", u"周二", u"周三", u"周四",
                                                u"周五", u"周六", u"周日"};
    // 1 is 周一 and 7 is 周日; 0 and 8 give no value.
    if (weekday < 1 || weekday > 7)
        return std::nullopt;
    return QString::fromUtf16(kDays[weekday - 1]);
}

std::optional<QString> sexCodeWithSex(const QString &sex)
{
    return lookup({{u"不限", u"U"}, {u"男", u"M"}, {u"女", u"F"}}, sex);
}

std::optional<QString> indexCodeWithIndex(const QString &order)
{
    return lookup({{u"离我最近", u"1"},
                   {u"最新发布", u"2"},
                   {u"评论数最高", u"3"},
                   {u"口碑最好", u"4"},
                   {u"不限", u"5"}},
                  order);
}

std::optional<QString> courseTimeCodeWithCourseTime(const QString &days)
{
    // Both weekday texts answer the same codes "1,2,3,4,5", so the answer alone does not tell them
    // apart.
    return lookup({{u"周一到周五白天", u"1,2,3,4,5"},
                   {u"周一到周五晚上", u"1,2,3,4,5"},
                   {u"周六", u"6"},
                   {u"周天", u"7"},
                   {u"不限", u""}},
                  days);
}

std::optional<QStringList> courseTimeCodeWithCourseDetailTime(const QString &hours)
{
    // Each slot answers its start and end as codes, e.g. "8:00-10:00" → ["80", "100"].
    static const std::pair<QString, QStringList> kHours[] = {
        {QStringLiteral("8:00-10:00"), {QStringLiteral("80"), QStringLiteral("100")}},
        {QStringLiteral("10:00-12:00"), {QStringLiteral("100"), QStringLiteral("120")}},
        {QStringLiteral("13:00-15:00"), {QStringLiteral("130"), QStringLiteral("150")}},
        {QStringLiteral("18:00-20:00"), {QStringLiteral("180"), QStringLiteral("200")}},
        {QStringLiteral("20:00-22:00"), {QStringLiteral("200"), QStringLiteral("220")}},
    };
    for (const auto &[text, codes] : kHours) {
        // Only an exact match of the whole slot text answers; there is no empty-input shortcut
        // here.
        if (hours == text)
            return codes;
    }
    return std::nullopt;
}

}  // namespace foundation::codes
