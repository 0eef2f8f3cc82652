// Every picture the client's code names is in the bundle: the names written out in the code,
// the ones passed to the picture loader and its wrappers, and the ones built from a pattern.
// A missing picture only shows on screen as a grey placeholder, so this reads the sources.

#include "platform/ui/Images.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <map>
#include <vector>

namespace {

// The folders of the client's own code (the stand-in, the tools and the tests name no pictures
// of the bundle).
const QStringList kClientFolders = {
    QStringLiteral("account"),  QStringLiteral("app"),     QStringLiteral("articles"),
    QStringLiteral("certification"), QStringLiteral("foundation"), QStringLiteral("messaging"),
    QStringLiteral("mine"),     QStringLiteral("orders"),  QStringLiteral("plans"),
    QStringLiteral("platform"), QStringLiteral("profile"), QStringLiteral("shell"),
    QStringLiteral("students"), QStringLiteral("wallet")};

// The functions that take a picture name, and which of their arguments it is: the loader and
// the kit's and the screens' controls that hand a name on to it.
const std::multimap<QString, int> kPictureArguments = {
    {QStringLiteral("Images::named"), 0},   {QStringLiteral("Images::fitted"), 0},
    {QStringLiteral("Images::icon"), 0},    {QStringLiteral("Images::exists"), 0},
    {QStringLiteral("imageNamed"), 0},
    {QStringLiteral("iconButton"), 0},      {QStringLiteral("setPicture"), 1},
    {QStringLiteral("imageButtonWithFrame"), 1}, {QStringLiteral("noActionButtonWithFrame"), 1},
    {QStringLiteral("checkButtonWithFrame"), 1}, {QStringLiteral("createTextFieldWithFrame"), 8},
    {QStringLiteral("createButtonWithNormalName"), 0},
    {QStringLiteral("createButtonWithNormalName"), 1}, {QStringLiteral("switchButton"), 0},
    {QStringLiteral("switchIcon"), 0},      {QStringLiteral("showPicture"), 0},
    {QStringLiteral("modeButton"), 1},      {QStringLiteral("changeBtnImageName"), 0},
    {QStringLiteral("changeBtnTitle"), 2},  {QStringLiteral("GuaranteeRow"), 0},
    {QStringLiteral("ProfileHubRow"), 0},   {QStringLiteral("MenuRow"), 0},
    {QStringLiteral("FormRow"), 0},         {QStringLiteral("showCheck"), 1},
    {QStringLiteral("formField"), 1},       {QStringLiteral("hud::show"), 1}};

// Names built from a pattern, with every value the code puts in: the pattern as the code
// writes it (so that the table follows a renamed pattern) and the names it makes.
struct BuiltNames
{
    QString pattern;
    QStringList names;
};

QStringList numbered(const QString &pattern, int from, int to, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << pattern.arg(i, width, 10, QLatin1Char('0'));
    return out;
}

std::vector<BuiltNames> builtNames()
{
    return {
        // The booking's progress strip, one for each of its four statuses.
        {QStringLiteral("订单状态"), numbered(QStringLiteral("订单状态%1"), 1, 4)},
        // A voice message while it plays, three steps each way.
        {QStringLiteral("chat_sender_audio_playing_00%1"),
         numbered(QStringLiteral("chat_sender_audio_playing_00%1"), 1, 3)},
        {QStringLiteral("chat_receiver_audio_playing00%1"),
         numbered(QStringLiteral("chat_receiver_audio_playing00%1"), 1, 3)},
        // The recording level, twenty steps.
        {QStringLiteral("VoiceSearchFeedback%1"),
         numbered(QStringLiteral("VoiceSearchFeedback%1"), 1, 20, 3)},
        // The call screen's switches and their selected forms.
        {QStringLiteral("_h"), {QStringLiteral("call_out_h"), QStringLiteral("call_silence_h")}},
    };
}

// A C++ source with its comments taken out; every string literal's text, and the code with each
// literal's inside blanked (so that brackets and commas in a text do not count).
struct Source
{
    QString file;
    QString code;
    struct Literal
    {
        int start;  // the opening quote in `code`
        int end;    // just past the closing quote
        QString text;
    };
    std::vector<Literal> literals;

    int lineOf(int at) const { return int(code.left(at).count(QLatin1Char('\n'))) + 1; }
};

Source readSource(const QString &path, const QString &name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {name, {}, {}};
    const QString text = QString::fromUtf8(f.readAll());
    Source out{name, {}, {}};
    out.code.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('R') && i + 1 < n && text[i + 1] == QLatin1Char('"') &&
                   (i == 0 || !text[i - 1].isLetterOrNumber())) {
            // A raw string (HTML, JSON, SQL): no picture names, skipped whole.
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString closing = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype close = text.indexOf(closing, open);
            const qsizetype end = close < 0 ? n : close + closing.size();
            out.code += QStringLiteral("\"\"");
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            QString inside;
            while (j < n && text[j] != c) {
                if (text[j] == QLatin1Char('\\') && j + 1 < n) {
                    inside += text[j + 1];
                    j += 2;
                } else {
                    inside += text[j++];
                }
            }
            const int start = int(out.code.size());
            out.code += c + QString(j - i - 1, QLatin1Char('x')) + c;
            if (c == QLatin1Char('"'))
                out.literals.push_back({start, int(out.code.size()), inside});
            i = j + 1;
        } else {
            out.code += c;
            ++i;
        }
    }
    return out;
}

std::vector<Source> clientSources(const QString &root)
{
    std::vector<Source> out;
    for (const QString &folder : kClientFolders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out.push_back(readSource(path, QDir(root).relativeFilePath(path)));
        }
    }
    return out;
}

// The index just past the bracket that closes the one at `open`.
int closingBracket(const QString &code, int open)
{
    int depth = 0;
    for (int i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth == 0)
            return i + 1;
    }
    return int(code.size());
}

// The [start, end) spans of the top-level arguments between the brackets at `open` and `close`.
std::vector<std::pair<int, int>> argumentSpans(const QString &code, int open, int close)
{
    std::vector<std::pair<int, int>> spans;
    int depth = 0;
    int start = open + 1;
    for (int i = open + 1; i < close - 1; ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            spans.emplace_back(start, i);
            start = i + 1;
        }
    }
    spans.emplace_back(start, close - 1);
    return spans;
}

// Whether the literal is a piece of a name put together in the code ("订单状态" + status,
// "…%1".arg(step)), checked through builtNames(), or a text compared with (gender == "F" ? …).
bool isPieceOfBuiltName(const Source &s, const Source::Literal &lit)
{
    static const QRegularExpression before(
        QStringLiteral("(\\+|==|!=)\\s*(QStringLiteral|QLatin1String)?\\s*\\(?\\s*$"));
    static const QRegularExpression after(QStringLiteral("^\\s*\\)?\\s*(\\+|==|!=|\\.arg\\()"));
    return before.match(s.code.mid(std::max(0, lit.start - 40), std::min(40, lit.start))).hasMatch() ||
           after.match(s.code.mid(lit.end, 40)).hasMatch() || lit.text.contains(QLatin1String("%1"));
}

// Literals shaped like a picture's file name, and the names the client gives files of its own
// that it writes or uploads, and the ending of its thumbnails (not pictures of the bundle).
const QRegularExpression kPictureFileName(
    QStringLiteral("^[^\\s/:%~*$\\\\]+(@[23]x)?\\.(png|jpg|gif)$|^[^\\s/:%~*$\\\\]+@[23]x$"));
const QSet<QString> kFilesOfItsOwn = {QStringLiteral("123.png"), QStringLiteral("avater.jpg"),
                                      QStringLiteral("image.jpg"), QStringLiteral("articleImage.png"),
                                      QStringLiteral("_thumb.jpg")};

struct Named
{
    QString name;
    QString where;
};

// Every picture name the code writes out: by its shape, or as a loader's picture argument.
std::vector<Named> namesInCode(const std::vector<Source> &sources)
{
    std::vector<Named> out;
    static const QRegularExpression call(QStringLiteral("((?:[A-Za-z_]\\w*::)*[A-Za-z_]\\w*)\\s*\\("));
    for (const Source &s : sources) {
        QSet<int> taken;
        for (const Source::Literal &lit : s.literals) {
            if (kPictureFileName.match(lit.text).hasMatch() && !kFilesOfItsOwn.contains(lit.text) &&
                !isPieceOfBuiltName(s, lit)) {
                out.push_back({lit.text, s.file + QLatin1Char(':') + QString::number(s.lineOf(lit.start))});
                taken.insert(lit.start);
            }
        }
        for (auto m = call.globalMatch(s.code); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString callee = match.captured(1);
            for (const auto &[function, index] : kPictureArguments) {
                if (callee != function && !callee.endsWith(QStringLiteral("::") + function))
                    continue;
                const int open = int(match.capturedEnd()) - 1;
                const auto spans = argumentSpans(s.code, open, closingBracket(s.code, open));
                if (index >= int(spans.size()))
                    continue;
                const auto [from, to] = spans[size_t(index)];
                for (const Source::Literal &lit : s.literals) {
                    if (lit.start < from || lit.end > to || taken.contains(lit.start) ||
                        isPieceOfBuiltName(s, lit))
                        continue;
                    out.push_back({lit.text, s.file + QLatin1Char(':') + QString::number(s.lineOf(lit.start)) +
                                                 QStringLiteral(" (") + function + QLatin1Char(')')});
                    taken.insert(lit.start);
                }
            }
        }
    }
    return out;
}

QString sourceRoot()
{
    // The fixtures folder is tests/fixtures in the source tree.
    return QDir(kwtest::fixturePath(QString())).absoluteFilePath(QStringLiteral("../.."));
}

}  // namespace

TEST(PictureNames, EveryPictureTheCodeNamesIsInTheBundle)
{
    const std::vector<Source> sources = clientSources(QDir::cleanPath(sourceRoot()));
    ASSERT_GT(sources.size(), 500u) << "the client's sources were not found under " << sourceRoot().toStdString();
    const std::vector<Named> named = namesInCode(sources);
    // Well over a hundred names are written out; far fewer means the reading went wrong.
    EXPECT_GT(named.size(), 200u);
    QStringList missing;
    for (const Named &n : named) {
        if (!platform::Images::exists(n.name))
            missing << n.name + QStringLiteral("  at ") + n.where;
    }
    EXPECT_TRUE(missing.isEmpty()) << "pictures named in the code and missing from the bundle:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(PictureNames, EveryNameBuiltFromAPatternIsInTheBundle)
{
    const std::vector<Source> sources = clientSources(QDir::cleanPath(sourceRoot()));
    for (const BuiltNames &built : builtNames()) {
        SCOPED_TRACE(built.pattern.toStdString());
        bool written = false;
        for (const Source &s : sources) {
            for (const Source::Literal &lit : s.literals)
                written = written || (lit.text == built.pattern && isPieceOfBuiltName(s, lit));
        }
        EXPECT_TRUE(written) << "the code no longer builds names from this pattern";
        for (const QString &name : built.names)
            EXPECT_TRUE(platform::Images::exists(name)) << name.toStdString();
    }
}

TEST(PictureNames, AReadingOfTheCodeFindsTheNamesInEachForm)
{
    // The reading itself, on a small source: a file name, a loader's argument with and without
    // an ending, a name in a wrapper's second argument, a name in a comment (not code), a text
    // that is no picture, and the pieces of a built name.
    const QString dir = kwtest::testRoot() + QStringLiteral("/picture-names");
    QDir().mkpath(dir + QStringLiteral("/shell"));
    QFile f(dir + QStringLiteral("/shell/Sample.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"cpp(
// imageNamed("在注释里")
auto a = platform::Images::named(QStringLiteral("订单-删除选择2.png"), QSize(4, 4));
auto b = foundation::images::imageNamed(chosen ? QStringLiteral("单选框2") : QStringLiteral("单选框"));
setPicture(button, QStringLiteral("右箭头"));
auto c = label(QStringLiteral("登录"), QStringLiteral("不是图片"));
auto d = imageNamed(QStringLiteral("订单状态") + status);
auto e = QStringLiteral("pop_close@3x.png");
)cpp");
    f.close();
    QStringList found;
    for (const Named &n : namesInCode({readSource(f.fileName(), QStringLiteral("shell/Sample.cpp"))}))
        found << n.name;
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("pop_close@3x.png"), QStringLiteral("单选框"),
                                  QStringLiteral("单选框2"), QStringLiteral("右箭头"),
                                  QStringLiteral("订单-删除选择2.png")}));
}
