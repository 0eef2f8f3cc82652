/*
 * Keeps, in the platform's user-defaults store, what was submitted for each teacher. Each kind of
 * record lives under one key as a map from teacher id to value, so keeping one teacher's record
 * reads the whole map, replaces that teacher's entry and writes the map back. keepConsultancy
 * flattens a SubmittedConsultancy into a variant map, with ids and names side by side and the
 * skills as a list of maps; consultancy reads it back field by field. Certificate kinds are kept
 * as a plain string list. An empty teacher id neither writes nor reads anything.
 */
#include "certification/Submissions.h"

#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace certification::submissions {

namespace {

const QString kConsultancyKey = QStringLiteral("consultancySubmitted");
const QString kCertificatesKey = QStringLiteral("certificatesSubmitted");

// The value kept for a teacher under `key`, beside those of other teachers.
void keep(const QString &key, const QString &teacherId, const QVariant &value)
{
    // With no teacher id there is no entry to key, so nothing is written. kept() answers an empty
    // value for the same case, and consultancy() reads that as nothing submitted.
    if (teacherId.isEmpty())
        return;
    auto &defaults = platform::UserDefaults::standard();
    // Read, modify, write of the whole map: other teachers' entries survive, and a later record
    // for the same id replaces the earlier one because insert overwrites the key.
    QVariantMap all = defaults.dictionaryForKey(key);
    all.insert(teacherId, value);
    defaults.setObject(all, key);
}

QVariant kept(const QString &key, const QString &teacherId)
{
    if (teacherId.isEmpty())
        return {};
    return platform::UserDefaults::standard().dictionaryForKey(key).value(teacherId);
}

QString text(const QVariantMap &m, const char *key)
{
    return platform::valueText(m.value(QLatin1String(key)));
}

qint64 id(const QVariantMap &m, const char *key)
{
    return api::idOf(m.value(QLatin1String(key)));
}

}  // namespace

void keepConsultancy(const QString &teacherId, const SubmittedConsultancy &s)
{
    QVariantList goods;
    for (const ChosenSkill &g : s.goods)
        goods.append(QVariantMap{{QStringLiteral("goodLevelDesc"), g.goodLevelDesc},
                                 {QStringLiteral("goodId"), g.goodId},
                                 {QStringLiteral("goodName"), g.goodName},
                                 {QStringLiteral("shownName"), g.shownName}});
    const QVariantMap record{
        {QStringLiteral("agencyId"), s.agency.agencyId},
        {QStringLiteral("agencyName"), s.agency.agencyName},
        {QStringLiteral("majorId"), s.major.majorId},
        {QStringLiteral("majorName"), s.major.majorName},
        {QStringLiteral("titleId"), s.title.titleId},
        {QStringLiteral("titleName"), s.title.titleName},
        {QStringLiteral("rankId"), s.rank.rankId},
        {QStringLiteral("rankName"), s.rank.rankName},
        {QStringLiteral("goods"), goods},
        {QStringLiteral("profile"), s.profile},
    };
    keep(kConsultancyKey, teacherId, record);
}

std::optional<SubmittedConsultancy> consultancy(const QString &teacherId)
{
    const QVariant stored = kept(kConsultancyKey, teacherId);
    // Anything but a map under the teacher's id, whether no entry or a value of another type,
    // reads as no submission rather than as a record of empty fields.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap r = stored.toMap();
    SubmittedConsultancy s;
    s.agency = {id(r, "agencyId"), text(r, "agencyName")};
    s.major = {id(r, "majorId"), text(r, "majorName")};
    s.title = {id(r, "titleId"), text(r, "titleName")};
    s.rank = {id(r, "rankId"), text(r, "rankName")};
    // A skill entry that is not a map turns into an empty map through toMap and is skipped, so it
    // drops out instead of becoming a blank chip.
    for (const QVariant &v : r.value(QStringLiteral("goods")).toList()) {
        const QVariantMap g = v.toMap();
        if (g.isEmpty())
            continue;
        // goodId goes back as the stored variant, without the id() conversion the other four ids
        // get.
        s.goods.append({text(g, "goodLevelDesc"), g.value(QStringLiteral("goodId")), text(g, "goodName"),
                        text(g, "shownName")});
    }
    s.profile = text(r, "profile");
    return s;
}

void keepCertificates(const QString &teacherId, const QStringList &kinds)
{
    keep(kCertificatesKey, teacherId, kinds);
}

QStringList certificates(const QString &teacherId)
{
    QStringList out;
    // An absent entry gives an empty list, so no kinds are known; each stored value is turned to
    // text through valueText.
    for (const QVariant &kind : kept(kCertificatesKey, teacherId).toList())
        out << platform::valueText(kind);
    return out;
}

}  // namespace certification::submissions
