/*
 * Splits a multipart/form-data request body into parts, using the boundary named in its
 * Content-Type header, and reads each part's name, file name and own type from the part's headers.
 * formParts returns the parts in body order, or none at all when the header or any part cannot be
 * read. findPart searches that list in order and returns a pointer into it.
 */
#include "devserver/Multipart.h"

#include "devserver/DevServer.h"

#include <QRegularExpression>

namespace devserver {

namespace {

QString parameter(const QByteArray &header, const char *name)
{
    // The lookbehind stops "name" from matching inside "filename". Only quoted values match, so an
    // unquoted name=foo gives an empty string.
    const QRegularExpression re(QStringLiteral("(?<![A-Za-z])%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const auto m = re.match(QString::fromUtf8(header));
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QList<FormPart> formParts(const Request &request)
{
    const QByteArray type = request.header("content-type");
    if (!type.toLower().startsWith("multipart/form-data"))
        return {};
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;

    QList<FormPart> parts;
    // Any text before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" ends the body, and anything after it is ignored.
        if (body.mid(pos, 2) == "--")
            break;  // the closing delimiter
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return {};
        // A part runs to the CRLF before the next delimiter, so that CRLF is not part of value; a
        // part with no following delimiter makes the whole body unreadable.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            return {};
        FormPart part;
        for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                part.name = parameter(l, "name");
                part.fileName = parameter(l, "filename");
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = QString::fromUtf8(l.mid(13).trimmed());
            }
        }
        part.value = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Moves past that CRLF, so the next pass starts on the delimiter itself.
        pos = next + 2;
    }
    return parts;
}

const FormPart *findPart(const QList<FormPart> &parts, const QString &name)
{
    for (const FormPart &p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

}  // namespace devserver
