#pragma once

// The phone's print service. No printer is reachable from this machine, so a print job is
// written as a PDF file under the documents folder ("<job name>.pdf", characters that cannot
// stand in a file name replaced by "_"; an earlier file of that name is replaced), which the
// teacher can print from anywhere. The answer arrives later on the main thread.
//
//   platform::PrintService::printWebView(web, QStringLiteral("讲义"), [](const PrintResult &r) {
//       if (!r.completed) qCWarning(...) << r.error;
//   });

#include <QString>
#include <functional>

namespace platform {

class WebView;

struct PrintResult
{
    bool completed = false;
    QString filePath;  // the PDF written, when completed
    QString error;     // why not, when not completed
};

class PrintService final
{
public:
    using Done = std::function<void(const PrintResult &)>;
    // Prints what `view` shows now (the caller offers it once a page has loaded).
    static void printWebView(WebView *view, const QString &jobName, Done done);
    // Where a job of that name is written.
    static QString outputPath(const QString &jobName);
};

}  // namespace platform
