#pragma once

// A chat screen for the order tests: the real one lives in a subsystem these tests do not link,
// and the order screens open a chat only when one is registered. It keeps what it was handed.
#include "platform/ui/ViewController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"

#include <QVariantMap>

namespace orderstest {

class ChatStandIn final : public platform::ViewController, public shell::ChatInputs
{
public:
    QString pageName() const override { return QStringLiteral("ChatViewController"); }
    void setChatter(const QString &chatter, bool isGroup) override
    {
        this->chatter = chatter;
        this->isGroup = isGroup;
    }
    void setExtDict(const QVariantMap &extDict) override { this->extDict = extDict; }

    QString chatter;
    bool isGroup = true;
    QVariantMap extDict;
};

inline void registerChatStandIn()
{
    shell::ScreenFactory::add(QStringLiteral("ChatViewController"),
                              []() -> platform::ViewController * { return new ChatStandIn; });
}

}  // namespace orderstest
