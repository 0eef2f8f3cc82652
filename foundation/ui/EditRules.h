#pragma once

// Typing limits of text fields (what the phone's "should change characters" delegate
// decided): a rule sees the field's text before an edit and the text the edit would leave; it
// refuses the edit (the field stays as it was) or accepts it, possibly cutting the result.
//
//   foundation::ui::editRules::install(codeField, foundation::ui::editRules::refuseInsertFrom(4));
//   foundation::ui::editRules::install(phoneField,
//   foundation::ui::editRules::refuseInsertFromAndCut(11));
//
// Text set by the program is never refused (a cutting rule still cuts it).
//
// `onDeletion`, when given, runs after each edit by the user that was taken and left the field
// shorter (never for text set by the program):
//
//   foundation::ui::editRules::install(accountField,
//   foundation::ui::editRules::refuseInsertFrom(11), [&] { password->clear(); });

#include <QString>
#include <functional>

class QLineEdit;

namespace foundation::ui::editRules {

// false refuses the edit; `proposed` may be changed (cut) before it is taken.
using Rule = std::function<bool(const QString &current, QString &proposed)>;

void install(QLineEdit *field, Rule rule, std::function<void()> onDeletion = {});

// Once the field holds `limit` characters or more, only edits that insert nothing (deletions)
// go through; below it every edit does, a paste of any length included.
Rule refuseInsertFrom(int limit);

// The first `limit` UTF-16 units of `text`, one fewer when the cut would split a surrogate
// pair (an emoji stays whole or goes whole).
QString cutToLength(const QString &text, int limit);
// The same, and a result longer than `limit` (a paste) is cut to its first `limit` characters.
Rule refuseInsertFromAndCut(int limit);

}  // namespace foundation::ui::editRules
