// Build step: makes the one-times variant of every bundled picture that has only @2x or @3x
// files, so that a screen of ratio 1 decodes a picture of the size it shows instead of one with
// four or nine times the pixels, scaled again on every first paint.
//
//   scale_pictures LIST
//
// LIST holds one picture a line: "SOURCE<TAB>TARGET<TAB>SCALE". The target is the source
// scaled down by SCALE (smoothly, as a label scales a larger picture) and written in the
// format its name gives. Exits non-zero, naming the picture, when one cannot be read or
// written.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace {

bool scaleOne(const QString &source, const QString &target, int scale)
{
    QImageReader reader(source);
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "scale_pictures: cannot read %s: %s\n", qPrintable(source),
                     qPrintable(reader.errorString()));
        return false;
    }
    const QSize size(std::max(1, int(std::lround(double(image.width()) / scale))),
                     std::max(1, int(std::lround(double(image.height()) / scale))));
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Written whole or not at all: an interrupted build leaves no half picture behind.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "scale_pictures: cannot write %s: %s\n", qPrintable(target),
                     qPrintable(file.errorString()));
        return false;
    }
    QImageWriter writer(&file, QFileInfo(target).suffix().toLatin1().toLower());
    if (writer.format() == "jpg" || writer.format() == "jpeg")
        writer.setQuality(92);
    if (!writer.write(scaled) || !file.commit()) {
        std::fprintf(stderr, "scale_pictures: cannot write %s: %s\n", qPrintable(target),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // the JPEG writer is a plugin
    if (argc != 2) {
        std::fprintf(stderr, "usage: scale_pictures LIST\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "scale_pictures: cannot read %s\n", argv[1]);
        return 2;
    }
    QTextStream in(&list);
    int failed = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const int scale = fields.size() == 3 ? fields[2].toInt() : 0;
        if (scale < 2) {
            std::fprintf(stderr, "scale_pictures: bad line: %s\n", qPrintable(line));
            ++failed;
            continue;
        }
        if (!scaleOne(fields[0], fields[1], scale))
            ++failed;
    }
    return failed ? 1 : 0;
}
