// Property lists as the client reads them from disk (user defaults, the cached reference lists,
// "host.plist"): the depth guard, the parse and the conversion, and the whole-file roads (any
// kind, a dictionary, a list) that keep an unreadable file aside. Whatever was read must be
// writable and readable again.

#include "fuzz/FuzzChecks.h"
#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"

#include <QDir>
#include <QFile>

using namespace platform;

QString fuzzcheck::plist(const QByteArray &in)
{
    (void)Plist::nestingDepth(in);
    const QVariant value = Plist::fromData(in);
    if (value.isValid()) {
        if (!Plist::isPropertyList(value))
            return QStringLiteral("a property list read into something that is not one");
        const QByteArray xml = Plist::toXml(value);
        if (xml.isEmpty() || !Plist::fromData(xml).isValid())
            return QStringLiteral("a property list read cannot be written and read again");
    }

    const QString folder = AppPaths::ensureDir(AppPaths::documents() + QStringLiteral("/fuzz"));
    const QString path = folder + QStringLiteral("/list.plist");
    QString wrong;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(in);
        file.close();
        Plist::FileState state = Plist::FileState::Missing;
        (void)Plist::readFile(path, &state);
        if ((state == Plist::FileState::Read) != value.isValid())
            wrong = QStringLiteral("the file and the bytes read differently");
        else if (state == Plist::FileState::Unreadable && QFile::exists(path))
            wrong = QStringLiteral("an unreadable file was not kept aside");
        // The readers of a file that must hold a dictionary (user defaults, "host.plist") or a
        // list (the cached reference lists): a file of the other kind is kept aside as well.
        for (const bool dictionary : {true, false}) {
            if (!wrong.isEmpty())
                break;
            QFile again(path);
            if (!again.open(QIODevice::WriteOnly))
                break;
            again.write(in);
            again.close();
            const bool wanted = dictionary ? value.typeId() == QMetaType::QVariantMap
                                           : value.typeId() == QMetaType::QVariantList;
            const bool read =
                dictionary
                    ? !Plist::readDictionary(path).isEmpty() || (wanted && value.toMap().isEmpty())
                    : !Plist::readArray(path).isEmpty() || (wanted && value.toList().isEmpty());
            if (read != wanted)
                wrong = dictionary ? QStringLiteral("the dictionary reader read another kind")
                                   : QStringLiteral("the list reader read another kind");
        }
    }
    QDir(folder).removeRecursively();
    return wrong;
}
