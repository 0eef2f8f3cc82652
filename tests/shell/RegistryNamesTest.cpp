// Every screen and popup name the client asks the registries for is one that some library
// registers: a name that is asked for and never registered opens nothing, silently, at the
// moment a person taps. The sources are read as they are, so a new caller is checked the day it
// is written.
#include "shell/ScreenFactory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using shell::ScreenFactory;
using shell::ViewFactory;

namespace {

// Names asked for whose screens a later subsystem registers; each line says which. Asking for
// one changes nothing on screen until then (the openers log the name and stay put).
const QStringList kRegisteredLater = {};

const QStringList kLibraries = {"account",   "app",      "articles", "certification", "foundation",
                                "messaging", "mine",     "orders",   "plans",         "profile",
                                "shell",     "students", "wallet"};

QString sourceRoot() { return QDir(kwtest::fixturePath(QStringLiteral("../.."))).absolutePath(); }

// Name → where it is asked for ("file:line").
using Asked = QMap<QString, QStringList>;

void collect(const QString &root, const QString &file, Asked &asked)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A literal handed to a call that opens by name, whatever wraps it.
    static const QRegularExpression call(QStringLiteral(
        R"re(\b(?:ScreenFactory::(?:make|contains|maker)|ViewFactory::(?:make|contains)|pushScreen|)re"
        R"re(canPush|pushByName|pushOrMeTab|pushRegisteredScreen|showOnKeyWindow|push)\()re"
        R"re(\s*(?:[A-Za-z_>.-]+(?:\(\))?,\s*)?(?:QStringLiteral|QLatin1String|QLatin1StringView)?)re"
        R"re(\(?\s*"([^"]+)")re"));
    // A screen's class name kept in a constant or a table for a later call.
    static const QRegularExpression className(
        QStringLiteral(R"re("([A-Z][A-Za-z0-9_]*ViewController)")re"));
    // The names of the registry-names header, asked for wherever they are used.
    static const QRegularExpression constant(
        QStringLiteral(R"re(QLatin1String\s*k\w+\s*\{\s*"([^"]+)")re"));
    const bool namesHeader = file.endsWith(QLatin1String("/shell/ScreenNames.h"));
    const QString relative = QDir(root).relativeFilePath(file);
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine());
        const QString code = line.section(QStringLiteral("//"), 0, 0);
        if (code.trimmed().isEmpty())
            continue;
        // Registrations and a screen's own name are not asks.
        if (code.contains(QLatin1String("KW_REGISTER")) ||
            code.contains(QLatin1String("pageName()")))
            continue;
        QStringList names;
        for (const auto &re : {call, className})
            for (auto it = re.globalMatch(code); it.hasNext();)
                names.append(it.next().captured(1));
        if (namesHeader)
            for (auto it = constant.globalMatch(code); it.hasNext();)
                names.append(it.next().captured(1));
        names.removeDuplicates();
        for (const QString &name : std::as_const(names))
            asked[name].append(QStringLiteral("%1:%2").arg(relative).arg(lineNo));
    }
}

Asked namesAskedFor()
{
    const QString root = sourceRoot();
    Asked asked;
    for (const QString &library : kLibraries) {
        QDirIterator it(root + QLatin1Char('/') + library,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            collect(root, it.next(), asked);
    }
    return asked;
}

}  // namespace

TEST(RegistryNames, EveryNameTheCodeAsksForIsRegistered)
{
    const Asked asked = namesAskedFor();
    // The scan reads what it should: a screen, a popup and a tab root it must find.
    for (const char *known :
         {"KWLoginViewController", "ReservationBillView", "MyCourseCardViewController"})
        ASSERT_TRUE(asked.contains(QLatin1String(known)))
            << known << " not found under " << sourceRoot().toStdString();

    QStringList unknown;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        const QString &name = it.key();
        if (ScreenFactory::contains(name) || ViewFactory::contains(name) ||
            kRegisteredLater.contains(name))
            continue;
        unknown.append(name + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) +
                       QLatin1Char(')'));
    }
    EXPECT_TRUE(unknown.isEmpty()) << "asked for, never registered:\n"
                                   << unknown.join(QLatin1Char('\n')).toStdString();

    // The list of names registered later holds only names still asked for and not yet registered.
    for (const QString &name : kRegisteredLater) {
        EXPECT_TRUE(asked.contains(name)) << name.toStdString() << " is no longer asked for";
        EXPECT_FALSE(ScreenFactory::contains(name) || ViewFactory::contains(name))
            << name.toStdString() << " is registered now: take it off the list";
    }
}

TEST(RegistryNames, TheScanCatchesANameThatIsNeverRegistered)
{
    // A caller with a misspelt name, written where the scan looks.
    const QString dir = kwtest::testRoot() + QStringLiteral("/scan");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/shell")));
    QFile f(dir + QStringLiteral("/shell/Caller.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "void open() {\n"
        "    // ScreenFactory::make(QStringLiteral(\"OnlyInAComment\"));\n"
        "    tabPush::pushScreen(QStringLiteral(\"KWLoginViewControler\"));\n"
        "    pushByName(this, QStringLiteral(\"TeacherDetainH5ViewController\"));\n"
        "}\n");
    f.close();
    Asked asked;
    collect(dir, f.fileName(), asked);
    EXPECT_EQ(asked.keys(), (QStringList{"KWLoginViewControler", "TeacherDetainH5ViewController"}));
    EXPECT_EQ(asked.value("KWLoginViewControler"), QStringList{"shell/Caller.cpp:3"});
    EXPECT_FALSE(ScreenFactory::contains("KWLoginViewControler"));
    EXPECT_TRUE(ScreenFactory::contains("TeacherDetainH5ViewController"));
}
