#pragma once

#include <QtGlobal>

// Which sign-in session a request belongs to. The request layer stamps every request with the
// session in force when it goes out; once that session has ended (any sign-out, local or
// answered, and a remembered sign-in that the server refused), what is still to come for its
// requests is dropped where it arrives: no screen hears of a reply of a teacher who has left.
// Requests that are no teacher's (the reference lists, the teaching-plan switch) say so and are
// delivered whatever happens to the session.
namespace foundation::net::session {

// The session in force; a new one begins when the last one ends.
quint64 current();
// The session in force ends (the session manager, at every local sign-out).
void end();

}  // namespace foundation::net::session
