// screens --list                      the registered screens, one a line
// screens NAME --out FILE.png         opens NAME with its fixture data offscreen, saves a PNG
// screens --all DIR                   renders every registered screen into DIR/NAME.png, and
//                                     fails when one of them scrolls otherwise than the phone
//                                     (a desktop scroll bar, an area a drag does not scroll)
// Options: --wait MS (time for replies and timers to settle, default 400); --tree (also prints
// the shown widgets with their geometry and size limits, to find what stretches a layout).
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/services/Application.h"
#include "platform/ui/PhoneScrolling.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

void printTree(const QWidget *widget, int depth)
{
    if (!widget->isVisible())
        return;
    const QRect g = widget->geometry();
    const QSize lo = widget->minimumSize();
    const QSize hi = widget->maximumSize();
    std::printf("%*s%s %s %d,%d %dx%d hint %dx%d min %dx%d max %dx%d\n", depth * 2, "",
                widget->metaObject()->className(), qPrintable(widget->objectName()), g.x(), g.y(),
                g.width(), g.height(), widget->sizeHint().width(), widget->sizeHint().height(),
                lo.width(), lo.height(), hi.width() >= QWIDGETSIZE_MAX ? -1 : hi.width(),
                hi.height() >= QWIDGETSIZE_MAX ? -1 : hi.height());
    for (const QObject *child : widget->children())
        if (child->isWidgetType())
            printTree(static_cast<const QWidget *>(child), depth + 1);
}

// Renders `entry`; `scrolling` gets what on it scrolls otherwise than the phone.
bool render(const platform::ScreenEntry &entry, const QString &out, int waitMs, bool tree = false,
            QStringList *scrolling = nullptr)
{
    auto window = std::make_unique<platform::Window>();
    window->makeKeyAndVisible();
    platform::ScreenStage stage(window.get());
    entry.open(stage);
    stage.settle(waitMs);
    const QImage image = window->snapshot();
    if (tree)
        for (QWidget *top : QApplication::topLevelWidgets())
            printTree(top, 0);
    if (scrolling)
        for (const QWidget *top : QApplication::topLevelWidgets())
            for (const QString &fault : platform::phoneScrollingFaults(top))
                scrolling->append(entry.name + QStringLiteral(": ") + fault);
    window.reset();
    QCoreApplication::processEvents();
    if (image.isNull() || !image.save(out, "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(out));
        return false;
    }
    std::printf("%s -> %s\n", qPrintable(entry.name), qPrintable(out));
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: screens --list | screens NAME --out FILE.png [--wait MS] |"
                 " screens --all DIR [--wait MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A throw-away root unless one is given, so rendering never touches a real client's data.
    std::unique_ptr<QTemporaryDir> root;
    if (qEnvironmentVariableIsEmpty("KW_HOME")) {
        root = std::make_unique<QTemporaryDir>();
        qputenv("KW_HOME", root->path().toUtf8());
    }
    // Web pages render offscreen without a GPU (and, run as root, without the sandbox).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::WebView::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("screens"));
    // A picture still on its way when a render is saved must not outlive the application.
    platform::EndNetworkExchangesOnReturn endExchanges;
    platform::installAppFont();
    platform::Animation::setDurationScale(0);

    // Screens that load what they show get it from the loopback marketplace with its demo data;
    // a screen that needs a signed-in teacher signs in the account named by "screens/account".
    devserver::DevServer server;
#ifdef KW_DEMO_DIR
    server.loadFixtures(QStringLiteral(KW_DEMO_DIR));
#endif
    if (server.start()) {
        auto &addresses = foundation::net::BaseAddresses::shared();
        addresses.setServerAddress(server.serverUrl());
        addresses.setWapServerAddress(server.wapUrl());
        addresses.setImageServerAddress(server.imageUrl());
        addresses.setUploadImgServerAddress(server.uploadUrl());
        addresses.setTeachServerAddress(server.teachUrl());
        addresses.setCmsServerAddress(server.cmsUrl());
        platform::Config::set(QStringLiteral("screens/account"), QString::fromLatin1(devserver::kDemoAccount));
        platform::Config::set(QStringLiteral("screens/password"), QString::fromLatin1(devserver::kDemoPassword));
        platform::Config::set(QStringLiteral("payments/gateway"), server.baseUrl() + QStringLiteral("/paygate"));
        platform::Config::set(QStringLiteral("im/server"), devserver::imWebSocketUrl(server));
        platform::Config::set(QStringLiteral("map/server"), server.baseUrl() + QStringLiteral("/map"));
        // The demo's launch prompts (banner, new version, recommendation) would cover every screen
        // rendered over the main screen; the prompts' own entries show them.
        server.setValue(QStringLiteral("prompts/banners"), QVariantList());
        server.setValue(QStringLiteral("prompts/versions"), QVariantList());
        server.setValue(QStringLiteral("prompts/recommendation"),
                        QVariantMap{{QStringLiteral("style"), QStringLiteral("0")}});
    }

    const QStringList args = QApplication::arguments().mid(1);
    int waitMs = 400;
    const int waitAt = int(args.indexOf(QStringLiteral("--wait")));
    if (waitAt >= 0 && waitAt + 1 < args.size())
        waitMs = args[waitAt + 1].toInt();
    auto &registry = platform::ScreenRegistry::shared();

    if (args.value(0) == QStringLiteral("--list")) {
        QTextStream out(stdout);
        for (const auto &e : registry.entries())
            out << e.name << "\t" << e.summary << "\n";
        return 0;
    }
    if (args.value(0) == QStringLiteral("--all")) {
        const QString dir = args.value(1);
        if (dir.isEmpty())
            return usage();
        QDir().mkpath(dir);
        bool ok = true;
        QStringList scrolling;
        for (const auto &e : registry.entries())
            ok = render(e, dir + QLatin1Char('/') + e.name + QStringLiteral(".png"), waitMs, false,
                        &scrolling) &&
                 ok;
        for (const QString &fault : std::as_const(scrolling))
            std::fprintf(stderr, "scrolls otherwise than the phone: %s\n", qPrintable(fault));
        return ok && scrolling.isEmpty() ? 0 : 1;
    }
    const int outAt = int(args.indexOf(QStringLiteral("--out")));
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--")) || outAt < 0 ||
        outAt + 1 >= args.size())
        return usage();
    const platform::ScreenEntry *entry = registry.find(args[0]);
    if (!entry) {
        std::fprintf(stderr, "no screen named %s (see screens --list)\n", qPrintable(args[0]));
        return 1;
    }
    return render(*entry, args[outAt + 1], waitMs, args.contains(QStringLiteral("--tree"))) ? 0
                                                                                           : 1;
}
