#include "messaging/EmojiCodes.h"

#include "messaging/Emoji.h"

namespace messaging::emoji {

namespace {

struct Pair {
    QString emoji;
    QString code;
};

const QList<Pair> &pairs()
{
    static const QList<Pair> list = [] {
        QList<Pair> out;
        for (const Entry &e : table())
            out.append({emojiWithCode(e.codePoint), QString::fromLatin1(e.code)});
        return out;
    }();
    return list;
}

}  // namespace

QString convertToCommonEmoticons(const QString &text)
{
    QString out = text;
    // No code holds a bracket inside and no emoji is part of another, so the replacements
    // neither overlap nor depend on their order.
    for (const Pair &p : pairs())
        out.replace(p.emoji, p.code, Qt::CaseSensitive);
    return out;
}

QString convertToSystemEmoticons(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    QString out = text;
    for (const Pair &p : pairs())
        out.replace(p.code, p.emoji, Qt::CaseSensitive);
    return out;
}

QString convertToSystemEmoticons(const QVariant &text)
{
    if (text.typeId() != QMetaType::QString)
        return QStringLiteral("");
    return convertToSystemEmoticons(text.toString());
}

}  // namespace messaging::emoji
