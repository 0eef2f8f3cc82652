#pragma once

// A chat screen for the order tests: the real one lives in a subsystem these tests do not link,
// and the chat icon of a reservation popup opens a chat only when one is registered.
#include "platform/ui/ViewController.h"
#include "shell/ScreenFactory.h"

namespace orderstest {

class ChatStandIn final : public platform::ViewController
{
public:
    QString pageName() const override { return QStringLiteral("ChatViewController"); }
};

inline void registerChatStandIn()
{
    shell::ScreenFactory::add(QStringLiteral("ChatViewController"),
                              []() -> platform::ViewController * { return new ChatStandIn; });
}

}  // namespace orderstest
