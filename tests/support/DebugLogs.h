#pragma once

#include <QLoggingCategory>

namespace kwtest {

// Turns the client's debug lines ("kw.*" categories) on while it lives, for tests that read
// the request log or the SQL log. A category filter, not filter rules: QT_LOGGING_RULES in the
// environment (set to keep a suite's output short) outranks setFilterRules, but not a filter.
class DebugLogsOn
{
public:
    DebugLogsOn() { s_previous = QLoggingCategory::installFilter(&DebugLogsOn::filter); }
    ~DebugLogsOn() { QLoggingCategory::installFilter(s_previous); }
    DebugLogsOn(const DebugLogsOn &) = delete;
    DebugLogsOn &operator=(const DebugLogsOn &) = delete;

private:
    static void filter(QLoggingCategory *category)
    {
        if (s_previous)
            s_previous(category);
        if (qstrncmp(category->categoryName(), "kw.", 3) == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static inline QLoggingCategory::CategoryFilter s_previous = nullptr;
};

}  // namespace kwtest
