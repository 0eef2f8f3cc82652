#pragma once

// The phone's look where the desktop style draws otherwise: a secret field (a password, a pay
// password) shows a row of small dots apart from one another; the desktop's black circles fill
// their whole width and run together into a bar; a label shows its text as written, never as a
// page, unless it was told its text is rich. The phone's window installs it over the
// application's style with the first window made.

namespace platform {

// The dot of a secret field: BULLET OPERATOR, about a third of the text's height.
inline constexpr char16_t kSecretDot = u'\u2219';

// Puts the phone's look over the application's style; safe to call more than once.
void installPhoneStyle();

}  // namespace platform
