#include "platform/ui/PrintService.h"

#include "platform/core/AppPaths.h"
#include "platform/ui/WebView.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform {

QString PrintService::outputPath(const QString &jobName)
{
    QString name = jobName.trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Never a hidden file or a walk out of the folder.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QDir(AppPaths::ensureDir(AppPaths::documents())).filePath(name + QStringLiteral(".pdf"));
}

void PrintService::printWebView(WebView *view, const QString &jobName, Done done)
{
    const auto finish = [done](PrintResult r) {
        QTimer::singleShot(0, [done, r] {
            if (done)
                done(r);
        });
    };
    if (!view || !view->engineView()) {
        finish({false, QString(), QStringLiteral("nothing to print")});
        return;
    }
    QWebEnginePage *page = view->engineView()->page();
    const QString path = outputPath(jobName);
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
                                   [done, path, connection](const QString &file, bool ok) {
                                       if (file != path)
                                           return;
                                       QObject::disconnect(*connection);
                                       delete connection;
                                       if (done)
                                           done({ok, ok ? file : QString(),
                                                 ok ? QString() : QStringLiteral("the PDF could not be written")});
                                   });
    page->printToPdf(path);
}

}  // namespace platform
