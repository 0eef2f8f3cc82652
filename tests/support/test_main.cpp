// Test entry: a headless QApplication, and a fresh temporary root (KW_HOME) for every test with
// the process-wide objects of every layer reset, so state kept on disk or in memory by one
// test never leaks into another, whether CTest runs each test in a process of its own or a
// whole suite runs in one.
#include "platform/core/SharedState.h"
#include "platform/services/Application.h"

#include <gtest/gtest.h>

#include "platform/ui/WebView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <memory>

namespace {

class FreshRootPerTest final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // The previous test's root goes only now: objects it left to deferred deletion or to
        // another thread may still have touched it at its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto next = std::make_unique<QTemporaryDir>();
        qputenv("KW_HOME", next->path().toUtf8());
        m_root = std::move(next);
        platform::sharedState::resetAll();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir root;
    qputenv("KW_HOME", root.path().toUtf8());
    // The stand-in's messaging relay lets in only the accounts it knows; the tests also sign in
    // accounts of their own making ("t1", "s1"), as the relay allows when asked.
    qputenv("KW_DEVSERVER_ANY_IM_ACCOUNT", "1");
    // The stand-in's password hashes are slow on purpose; the tests make thousands of them (every
    // stand-in, every sign-in) and use a cost that is slow for nobody.
    qputenv("KW_DEVSERVER_HASH_ROUNDS", "1000");
    // Web pages render offscreen without a GPU and, run as root, without Chromium's sandbox
    // (the test list's environment does not reach every runner).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::WebView::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teacher-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRootPerTest);
    const int result = RUN_ALL_TESTS();
    platform::Application::endNetworkExchanges();
    return result;
}
