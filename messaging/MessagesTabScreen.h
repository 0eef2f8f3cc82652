#pragma once

// The messages tab's root screen. When its view loads it posts "mainAppear"; each time it is
// shown it brings the custom tab bar back and records its navigation stack and the main tab
// controller. The conversation and contact lists are built with the messaging screens.

#include "platform/ui/Hud.h"
#include "shell/BaseScreen.h"
#include "shell/TabRoot.h"

namespace messaging {

class MessagesTabScreen : public shell::BaseScreen, public shell::TabRoot
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWLianxirenViewController"); }

    explicit MessagesTabScreen(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

}  // namespace messaging
