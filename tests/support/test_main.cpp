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
    platform::WebView::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teacher-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
