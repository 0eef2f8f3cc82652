#pragma once

// "忽略此版本": the offered version the teacher chose to ignore, kept in the user defaults
// ("ignoredVersion"), so that an optional update is not offered again on every launch; only a
// newer one is. A compulsory update is offered whatever was ignored.
//
// An offer is known by its version text when it carries one ("2.0.0"; compared component by
// component, "2.10" after "2.9"), else by its download link and release notes: an offer
// without a version comes back only when one of those changes.

#include <QString>

namespace shell::ignoredVersion {

struct Offer
{
    QString version;  // may be empty
    QString path;
    QString notes;
};

// Whether the teacher ignored this offer (or a newer one).
bool isIgnored(const Offer &offer);
// Remembers the offer as ignored.
void ignore(const Offer &offer);

inline constexpr const char *kDefaultsKey = "ignoredVersion";

}  // namespace shell::ignoredVersion
