// Code-table look-ups that read the reference lists downloaded from the server.
#include "foundation/model/Codes.h"

#include "foundation/model/ReferenceLists.h"

namespace foundation::codes {

namespace {

// A missing gradetype list reads as an empty list, so every caller below finds no rows rather than
// failing.
QVariantList gradeTypeRows()
{
    return foundation::model::ReferenceLists::shared()->gradetype().value_or(QVariantList());
}

// Plain variant of the grade index's group (index 6 is 小学6年级, not 小学1~6年级).
std::optional<QString> plainGroupForGradeIndex(int index)
{
    // Index 0 and anything outside 1 … 12 give no value. Unlike
    // returnRealGradeStringWithGradeIndex, indexes 6, 9 and 12 give the single-year groups, e.g. 9
    // → 初中3年级.
    if (index >= 1 && index <= 5)
        return QStringLiteral("小学1~5年级");
    if (index == 6)
        return QStringLiteral("小学6年级");
    if (index == 7 || index == 8)
        return QStringLiteral("初中1~2年级");
    if (index == 9)
        return QStringLiteral("初中3年级");
    if (index == 10 || index == 11)
        return QStringLiteral("高中1~2年级");
    if (index == 12)
        return QStringLiteral("高中3年级");
    return std::nullopt;
}

}  // namespace

QString getSubjectCode(const QString &name)
{
    // The first row whose subjectname matches decides; "" when no row does.
    for (const QVariant &row : gradeTypeRows()) {
        const QVariantMap m = row.toMap();
        if (m.value(QStringLiteral("subjectname")).toString() == name)
            return m.value(QStringLiteral("subjectcode")).toString();
    }
    return QStringLiteral("");
}

QStringList returnSortArrayForEachSubject()
{
    // Held for the whole call so the per-subject gradeTypeRows() calls below share one download
    // rather than one each.
    const foundation::model::ReferenceLists::SingleBatch oneDownload;
    QStringList subjects = subjectNames();
    QList<qlonglong> sort;
    for (const QString &subject : subjects) {
        // A subject with no row keeps sort 0, so it moves ahead of every subject with a positive
        // sort.
        qlonglong value = 0;
        for (const QVariant &row : gradeTypeRows()) {
            const QVariantMap m = row.toMap();
            if (m.value(QStringLiteral("subjectname")).toString() == subject) {
                value = m.value(QStringLiteral("sort")).toLongLong();
                break;
            }
        }
        sort.append(value);
    }
    // Exchange sort on the sort keys, moving names alongside. For keys [3,1,2]: i=0 swaps with j=1
    // → [1,3,2]; i=1 swaps with j=2 → [1,2,3].
    for (qsizetype i = 0; i + 1 < subjects.size(); ++i) {
        for (qsizetype j = i + 1; j < subjects.size(); ++j) {
            if (sort.at(j) < sort.at(i)) {
                subjects.swapItemsAt(i, j);
                sort.swapItemsAt(i, j);
            }
        }
    }
    return subjects;
}

QStringList returnArrayDependOnSubjectWithChineseName(const QString &name)
{
    // An unknown or empty name gives an empty code, and the isEmpty test below then keeps no rows.
    const QString code = returnCodeForSubjectWithObject(name).value_or(QString());
    QVariantList groups;
    for (const QVariant &row : gradeTypeRows()) {
        const QVariantMap m = row.toMap();
        if (!code.isEmpty() && m.value(QStringLiteral("subjectcode")).toString() == code)
            groups.append(m.value(QStringLiteral("gradetype")));
    }
    QStringList texts;
    // Group codes are ordered numerically before their texts are looked up in gradeName.plist;
    // codes that file lacks are dropped.
    for (const QVariant &group : sortForGradeWithArray(groups)) {
        if (const auto text = parseGradeFromCode(group.toString()))
            texts.append(*text);
    }
    return texts;
}

QStringList returnSubjectArrayWithGradeString(const QString &groupText)
{
    const foundation::model::ReferenceLists::SingleBatch oneDownload;
    QStringList subjects;
    for (const QString &subject : subjectNames()) {
        // groupText must equal a gradeName.plist text exactly.
        if (returnArrayDependOnSubjectWithChineseName(subject).contains(groupText))
            subjects.append(subject);
    }
    return subjects;
}

QStringList returnSubjectArrayWithGradeIndex(int index)
{
    // An out-of-range index returns an empty list without reading the reference lists.
    const auto group = plainGroupForGradeIndex(index);
    return group ? returnSubjectArrayWithGradeString(*group) : QStringList();
}

}  // namespace foundation::codes
