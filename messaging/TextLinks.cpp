#include "messaging/TextLinks.h"

#include <unicode/regex.h>

#include <memory>

namespace messaging::textLinks {

namespace {

// The characters of a URL (RFC 3986's unreserved, reserved and "%"), after a scheme or "www."
// that no letter or digit comes right before.
constexpr const char16_t *kPattern =
    u"(?<![A-Za-z0-9])(?:[Hh][Tt][Tt][Pp][Ss]?://|[Ww][Ww][Ww]\\.)"
    u"[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'()*+,;=%]+";

// The pattern is compiled once, on first use; if compiling fails it stays null, and find then
// returns no links.
const icu::RegexPattern *pattern()
{
    static const std::unique_ptr<icu::RegexPattern> compiled = [] {
        UParseError parseError;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> p(
            icu::RegexPattern::compile(icu::UnicodeString(kPattern), 0, parseError, status));
        if (U_FAILURE(status))
            p.reset();
        return p;
    }();
    return compiled.get();
}

bool isTrailingPunctuation(QChar c)
{
    return QStringLiteral(".,;:!?'\"").contains(c);
}

// A closing bracket ends the address unless the address opened it.
qsizetype trimmedLength(const QString &candidate)
{
    qsizetype n = candidate.size();
    while (n > 0) {
        const QChar c = candidate.at(n - 1);
        if (isTrailingPunctuation(c)) {
            --n;
            continue;
        }
        if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            const QChar open = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
            const QStringView part(candidate.constData(), n);
            if (part.count(open) < part.count(c)) {
                --n;
                continue;
            }
        }
        break;
    }
    return n;
}

}  // namespace

QList<Link> find(const QString &text)
{
    QList<Link> links;
    const icu::RegexPattern *regex = pattern();
    if (!regex || text.isEmpty())
        return links;
    // Wraps the QString's UTF-16 buffer, so ICU offsets line up with QString indices.
    const icu::UnicodeString input(reinterpret_cast<const char16_t *>(text.utf16()),
                                   int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return links;
    // A failing status ends the search, keeping the links found so far.
    while (matcher->find(status) && U_SUCCESS(status)) {
        const qsizetype start = matcher->start(status);
        const qsizetype end = matcher->end(status);
        const QString candidate = text.mid(start, end - start);
        const qsizetype length = trimmedLength(candidate);
        const QString address = candidate.left(length);
        const qsizetype prefix = address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)
                                     ? 4
                                     : address.indexOf(QStringLiteral("://")) + 3;
        if (length <= prefix)
            continue;  // a scheme or "www." with nothing after it
        QUrl url(address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)
                     ? QStringLiteral("http://") + address
                     : address,
                 QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        links.append({start, length, url});
    }
    return links;
}

}  // namespace messaging::textLinks
