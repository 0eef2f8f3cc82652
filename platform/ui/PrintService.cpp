/*
 * Prints a WebView by writing its page as a PDF in the documents folder: outputPath turns the job
 * name into a file name there, and printWebView hands that path to the view's printToPdf and
 * reports the outcome as a PrintResult to the caller's callback.
 */
#include "platform/ui/PrintService.h"

#include "platform/core/AppPaths.h"
#include "platform/ui/WebView.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace platform {

QString PrintService::outputPath(const QString &jobName)
{
    QString name = jobName.trimmed();
    // Example: "../a:b" becomes ".._a_b", then "_a_b" once leading dots go, written as "_a_b.pdf".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Never a hidden file or a walk out of the folder.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A name that was empty, blank or all dots falls back to "print.pdf".
    if (name.isEmpty())
        name = QStringLiteral("print");
    return QDir(AppPaths::ensureDir(AppPaths::documents())).filePath(name + QStringLiteral(".pdf"));
}

void PrintService::printWebView(WebView *view, const QString &jobName, Done done)
{
    // Posts the answer to the event loop, so done is never called from inside printWebView itself.
    const auto finish = [done](PrintResult r) {
        QTimer::singleShot(0, [done, r] {
            if (done)
                done(r);
        });
    };
    if (!view) {
        finish({false, QString(), QStringLiteral("nothing to print")});
        return;
    }
    const QString path = outputPath(jobName);
    // On success the result carries the path; on failure only an error text.
    view->printToPdf(path, [done, path](bool ok) {
        if (done)
            done({ok, ok ? path : QString(),
                  ok ? QString() : QStringLiteral("the PDF could not be written")});
    });
}

}  // namespace platform
