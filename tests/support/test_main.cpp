// Test entry: every test process gets a fresh temporary root and a headless QApplication,
// so state kept on disk by one test never leaks into another.
#include <gtest/gtest.h>

#include "platform/ui/WebView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir root;
    qputenv("KW_HOME", root.path().toUtf8());
    // Web pages render offscreen without a GPU and, run as root, without Chromium's sandbox
    // (the test list's environment does not reach every runner).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::WebView::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teacher-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
