#pragma once

// The analytics service's feedback SDK stand-in: it takes the application key at start-up.
// The feedback conversation itself (fetch, post) is read and sent by the feedback screen.

#include <QString>

namespace platform {

class Feedback final
{
public:
    static Feedback &shared();
    void setAppkey(const QString &appKey);
    QString appKey() const { return m_appKey; }

private:
    QString m_appKey;
};

}  // namespace platform
