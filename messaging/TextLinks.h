#pragma once

// Web addresses in a chat text: "http://…", "https://…" and "www.…" (opened as http), found
// with an ICU pattern. An address ends at white space, at a character that cannot stand in a
// URL (Chinese text, full-width punctuation) and before trailing punctuation of the sentence.

#include <QList>
#include <QString>
#include <QUrl>

namespace messaging::textLinks {

struct Link {
    qsizetype start = 0;   // in UTF-16 units
    qsizetype length = 0;
    QUrl url;
};

QList<Link> find(const QString &text);

}  // namespace messaging::textLinks
