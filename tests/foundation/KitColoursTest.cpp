// The client's colours come from the kit's table (foundation/ui/Style.h): a colour written out
// in a screen's code drifts from the house colours unseen, until someone compares two screens.
// The sources are read as they are, so a new literal is caught the day it is written. The kit
// itself (foundation/ui) is where colours live; the platform layer below it draws the phone's
// and the outside services' own looks and cannot reach the kit.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList kClientFolders = {"account", "app",     "articles", "certification",
                                    "foundation", "messaging", "mine", "orders",
                                    "plans",   "profile", "shell",    "students", "wallet"};

QString sourceRoot() { return QDir(kwtest::fixturePath(QStringLiteral("../.."))).absolutePath(); }

// "file:line: code" for each colour written out in `file`: a "#rrggbb" or "#rgb" text, an
// rgb()/rgba() in a style sheet, a QColor made of numbers or of a text.
QStringList literalsIn(const QString &root, const QString &file)
{
    static const QRegularExpression literal(QStringLiteral(
        R"re("[^"]*#[0-9a-fA-F]{3}(?:[0-9a-fA-F]{3}(?:[0-9a-fA-F]{2})?)?\b[^"]*")re"
        R"re(|\brgba?\s*\(|\bQColor\s*[({]\s*(?:0x[0-9a-fA-F]+|\d+|"|QStringLiteral))re"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine());
        // Comments name colours to say which one is meant.
        const QString code = line.trimmed().startsWith(QLatin1String("//"))
                                 ? QString()
                                 : line.section(QStringLiteral(" //"), 0, 0);
        if (literal.match(code).hasMatch())
            found << QStringLiteral("%1:%2: %3")
                         .arg(QDir(root).relativeFilePath(file))
                         .arg(lineNo)
                         .arg(code.trimmed());
    }
    return found;
}

QStringList literalsUnder(const QString &root, const QStringList &folders)
{
    QStringList found;
    for (const QString &folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + folder,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QDir(root).relativeFilePath(file).startsWith(QLatin1String("foundation/ui/")))
                continue;
            found << literalsIn(root, file);
        }
    }
    return found;
}

}  // namespace

TEST(KitColours, NoColourIsWrittenOutsideTheKit)
{
    const QString root = sourceRoot();
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/foundation/ui/Style.h")))
        << "sources not found under " << root.toStdString();
    const QStringList found = literalsUnder(root, kClientFolders);
    EXPECT_TRUE(found.isEmpty()) << "colours written outside foundation/ui/Style.h:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

TEST(KitColours, TheScanCatchesEachFormAColourIsWrittenIn)
{
    const QString dir = kwtest::testRoot() + QStringLiteral("/scan");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/orders")));
    QFile f(dir + QStringLiteral("/orders/Popup.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("void paint() {\n"
            "    // the handle is \"#c7c7c7\", the placeholders' grey\n"
            "    p.setPen(QColor(0xc7, 0xc7, 0xc7));\n"
            "    p.setBrush(QColor(0, 0, 0, 200));\n"
            "    label->setStyleSheet(QStringLiteral(\"color: #38adff;\"));\n"
            "    box->setStyleSheet(\"background: rgba(0, 0, 0, 0.3)\");\n"
            "    auto c = QColor(QStringLiteral(\"#fff\"));\n"
            "    box->setObjectName(QStringLiteral(\"popupBox\"));\n"
            "    box->setStyleSheet(QStringLiteral(\"#popupBox { background: %1; }\").arg(x));\n"
            "    p.setPen(style::color(style::kText));   // #333333\n"
            "}\n");
    f.close();
    const QStringList found = literalsUnder(dir, {QStringLiteral("orders")});
    QStringList lines;
    for (const QString &entry : found)
        lines << entry.section(QLatin1Char(':'), 0, 1);
    EXPECT_EQ(lines, (QStringList{"orders/Popup.cpp:3", "orders/Popup.cpp:4", "orders/Popup.cpp:5",
                                  "orders/Popup.cpp:6", "orders/Popup.cpp:7"}))
        << found.join(QLatin1Char('\n')).toStdString();
}
