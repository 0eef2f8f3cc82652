// The teacher client: `teacher [--open-url URL [--source-application ID]] [--shortcut TYPE]`. A
// second start hands its URL or shortcut item to the client already running on the same root
// and ends.
#include "platform/core/TerminationSignals.h"
#include "platform/services/Application.h"
#include "platform/services/SingleInstance.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

using shell::AppDelegate;

namespace {

// KW_EXIT_AFTER_FIRST_FRAME=1 (the start-up benchmark): print "first-frame" once the main
// screen has painted for the first time, then quit.
class FirstFrameProbe final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && insideMainScreen(watched)) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::printf("first-frame\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    // The main screen itself is covered by its tab roots and bar, which paint instead of it.
    static bool insideMainScreen(QObject *object)
    {
        for (; object; object = object->parent())
            if (object->inherits("shell::MainTabController"))
                return true;
        return false;
    }

    bool m_done = false;
};

}  // namespace

int main(int argc, char **argv)
{
    // From the first moment a TERM, INT or HUP is kept for the quit below, rather than ending
    // the process where it stands while the application is still being made.
    platform::catchTerminationSignals();
    // The options are read before the application exists: "--help" and a mistyped option are
    // answered without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Teacher client"));
    parser.addHelpOption();
    const QCommandLineOption urlOption(QStringLiteral("open-url"),
                                       QStringLiteral("Open an incoming URL."), QStringLiteral("URL"));
    const QCommandLineOption shortcutOption(QStringLiteral("shortcut"),
                                            QStringLiteral("Run a home-screen shortcut item."),
                                            QStringLiteral("TYPE"));
    const QCommandLineOption sourceOption(
        QStringLiteral("source-application"),
        QStringLiteral("Identifier of the application that opens the URL."), QStringLiteral("ID"));
    parser.addOption(urlOption);
    parser.addOption(shortcutOption);
    parser.addOption(sourceOption);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "teacher: %s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    // The in-app pages' bridge scheme is known to WebEngine only when registered this early.
    platform::WebView::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teacher"));
    QApplication::setApplicationVersion(AppDelegate::shortVersionString());
    // Ended by the desktop (or Ctrl-C in a terminal, or scripts/run ended), the client quits as
    // when its window is closed: the message store is closed, the user defaults written. A quit
    // asked before the main loop runs is kept until it does.
    auto &application = platform::Application::shared();
    platform::quitOnTerminationSignals([&application] { application.requestQuit(); });

    QVariantMap launch;
    if (parser.isSet(urlOption))
        launch.insert(QStringLiteral("openUrl"), parser.value(urlOption));
    if (parser.isSet(shortcutOption))
        launch.insert(QStringLiteral("shortcut"), parser.value(shortcutOption));
    if (parser.isSet(sourceOption))
        launch.insert(QStringLiteral("sourceApplication"), parser.value(sourceOption));

    platform::SingleInstance instance;
    if (instance.forwardToRunning(launch))
        return 0;

    platform::installAppFont();
    FirstFrameProbe probe;
    if (qEnvironmentVariableIntValue("KW_EXIT_AFTER_FIRST_FRAME"))
        app.installEventFilter(&probe);
    AppDelegate delegate;
    delegate.attachToApplication();
    const auto dispatch = [&delegate, &application](const QVariantMap &message) {
        if (application.isQuitRequested())
            return;
        const QString url = message.value(QStringLiteral("openUrl")).toString();
        if (!url.isEmpty())
            delegate.openURL(QUrl(url),
                             message.value(QStringLiteral("sourceApplication")).toString());
        const QString shortcut = message.value(QStringLiteral("shortcut")).toString();
        if (!shortcut.isEmpty())
            delegate.performActionForShortcutItem(shortcut);
    };
    QObject::connect(&instance, &platform::SingleInstance::received, &delegate, dispatch);
    // The process's own launch: the server directory's wait counts from the process's start.
    launch.insert(QStringLiteral("coldStart"), true);
    if (delegate.didFinishLaunchingWithOptions(launch))
        dispatch(launch);
    // A quit asked before now found no event loop to end: it ends this one as soon as it runs,
    // through the same end as any quit (aboutToQuit: the store closed, the defaults written).
    if (application.isQuitRequested())
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int result = app.exec();
    platform::Application::endNetworkExchanges();
    return result;
}
