// A chat message of 100,000 characters, as a teacher who pastes a whole document meets it: the
// longest stall of the main thread (the longest gap between two ticks of a 5 ms timer) against
// the 50 ms budget the list benchmarks use, for each of
// - pasting: 100,000 characters pasted into the empty input line (which takes what fits in a
//   message and says so);
// - typing: 400 characters typed one key at a time from 200 short of the limit on (the rest are
//   refused, with the notice);
// - sending: the longest message the input line takes, with the return key, until it shows in
//   the chat;
// - showing: a message of 100,000 characters from the student (another client may send one) as
//   it arrives in the open chat, and the chat opened again with it, until it is painted;
// - a menu: a student's message whose extension poses as a robot's menu (a title of 100,000
//   characters and 3,000 choices) as it arrives in the open chat, and then each repaint of the
//   chat while it shows (the time one repaint holds the main thread).
// The teacher is the demo account, signed in to the stand-in and its messaging relay.
//
//   build/bench/long_message_bench [--characters N]

#include "bench/BenchSupport.h"
#include "bench/DemoTeacher.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ChatScreen.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageListView.h"
#include "platform/core/Config.h"
#include "platform/im/ImClient.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <cstdio>

namespace {

using benchsupport::Heartbeat;
using benchsupport::spinUntil;

const QString kStudent = QStringLiteral("s20011");

// What a teacher pastes: one paragraph of Chinese with its punctuation, `length` long.
QString longText(int length)
{
    const QString sentence =
        QStringLiteral("这是一段很长的消息，老师把整份讲义都贴了进来，看看输入框和聊天能不能跟得上。");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

messaging::ChatScreen *openChat(platform::NavigationController *nav)
{
    auto *chat = new messaging::ChatScreen;
    chat->setChatter(kStudent, qint64(0));
    chat->setExtDict({{"tag_nickname", QStringLiteral("李同学")}});
    nav->pushViewController(chat, false);
    nav->finishTransition();
    return chat;
}

// A robot's menu as a student's message may pose as one: `title` long, with `items` choices.
QJsonObject menuExtension(const QString &title, int items)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i)
        list.append(QStringLiteral("第%1项：请老师讲一下这道题").arg(i + 1));
    return {{"nickname", QStringLiteral("李同学")},
            {"type", 0},
            {"em_robot_message", true},
            {"msgtype", QJsonObject{{"choice", QJsonObject{{"title", title}, {"list", list}}}}}};
}

bool showsMessage(messaging::ChatScreen *chat, const QString &id)
{
    for (const messaging::ChatRow &row : chat->rows()->rows()) {
        if (!row.isTime() && row.item->message && row.item->message->messageId == id)
            return true;
    }
    return false;
}

bool showsMessageOf(messaging::ChatScreen *chat, int length)
{
    for (const messaging::ChatRow &row : chat->rows()->rows()) {
        if (!row.isTime() && row.item->message && row.item->message->firstBody() &&
            row.item->message->firstBody()->text.size() == length)
            return true;
    }
    return false;
}

// Runs `step` with the heartbeat going, then lets the event loop settle for a while (work left
// to later turns counts too); prints the longest stall.
bool measure(const char *what, const std::function<bool()> &step)
{
    Heartbeat heartbeat;
    heartbeat.start();
    const bool done = step();
    spinUntil([] { return false; }, 500);
    heartbeat.stop();
    heartbeat.print(what);
    if (!done)
        std::fprintf(stderr, "%s: did not finish\n", what);
    return done && heartbeat.withinBudget();
}

void key(QWidget *target, int code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char **argv)
{
    int characters = 100'000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--characters")
            characters = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    const benchsupport::HeadlessRunOnFreshHome run;
    QApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;

    devserver::DevServer server;
    if (!benchsupport::signInDemoTeacher(server, kStudent))
        return 1;

    platform::Window window;
    window.makeKeyAndVisible();
    auto *nav = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(nav);
    foundation::model::UiState::shared().setNav(nav);
    messaging::ChatScreen *chat = openChat(nav);
    spinUntil([] { return false; }, 300);
    messaging::ChatInputEdit *input = chat->chatToolBar()->inputTextView();
    input->setFocus();
    const QString text = longText(characters);
    const int limit = messaging::ChatInputEdit::kMaxLength;
    std::printf("a message of %d characters; the input line takes %d\n", characters, limit);
    int notices = 0;
    QObject::connect(input, &messaging::ChatInputEdit::lengthLimitReached, [&] { ++notices; });
    bool within = true;

    within &= measure("pasting it", [&] {
        QGuiApplication::clipboard()->setText(text);
        input->paste();
        return input->text().size() == std::min(characters, limit);
    });
    std::printf("  the input line holds %d, the notice came %d time(s)\n", int(input->text().size()),
                notices);
    input->setText(text.left(limit - 200));
    notices = 0;
    within &= measure("typing 400 more, a key at a time", [&] {
        for (int i = 0; i < 400; ++i) {
            key(input, Qt::Key_A, QStringLiteral("好"));
            QCoreApplication::processEvents();
        }
        return input->text().size() == std::min(characters, limit - 200) + 400 ||
               input->text().size() == limit;
    });
    std::printf("  the input line holds %d, %d key(s) refused with the notice\n",
                int(input->text().size()), notices);
    const int sent = int(input->text().size());
    within &= measure("sending what it holds, until it shows in the chat", [&] {
        key(input, Qt::Key_Return, QStringLiteral("\r"));
        return spinUntil([&] {
            chat->tableView()->viewport()->repaint();
            return showsMessageOf(chat, sent);
        });
    });
    const QString teacher = im::Client::shared().loginInfo().value("username").toString();
    within &= measure("the student's message arriving in the open chat, until it shows", [&] {
        devserver::imRelay(server).postMessage(
            {{"from", kStudent}, {"to", teacher}, {"text", text},
             {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}, {"type", 0}}}});
        return spinUntil([&] {
            chat->tableView()->viewport()->repaint();
            return showsMessageOf(chat, characters);
        });
    });
    nav->popViewController(false);
    nav->finishTransition();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    within &= measure("opening the chat with it again, until it is painted", [&] {
        chat = openChat(nav);
        return spinUntil([&] {
            chat->tableView()->viewport()->repaint();
            return showsMessageOf(chat, characters);
        });
    });

    constexpr int kMenuItems = 3000;
    QString menuId;
    within &= measure("a student's menu message (a title of that length, 3,000 choices) "
                      "arriving in the open chat, until it shows", [&] {
        menuId = devserver::imRelay(server).postMessage(
            {{"from", kStudent}, {"to", teacher}, {"text", QStringLiteral("菜单")},
             {"ext", menuExtension(text, kMenuItems)}});
        return spinUntil([&] {
            chat->tableView()->viewport()->repaint();
            return showsMessage(chat, menuId);
        });
    });
    constexpr int kRepaints = 5;
    chat->tableView()->scrollToBottom();
    QElapsedTimer repaints;
    repaints.start();
    for (int i = 0; i < kRepaints; ++i)
        chat->tableView()->viewport()->repaint();
    const double perRepaint = double(repaints.nsecsElapsed()) / 1e6 / kRepaints;
    std::printf("one repaint of the chat while the menu message shows: %.1f ms (%s the %.0f ms "
                "budget)\n",
                perRepaint, perRepaint <= benchsupport::kStallBudgetMs ? "within" : "over",
                benchsupport::kStallBudgetMs);
    within &= perRepaint <= benchsupport::kStallBudgetMs;
    window.setRootViewController(nullptr);
    return within ? 0 : 2;
}
