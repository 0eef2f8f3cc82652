#pragma once

// The messages tab's root screen. When its view loads it posts "mainAppear"; each time it is
// shown it brings the custom tab bar back and records its navigation stack and the main tab
// controller. The conversation and contact lists are built with the messaging screens.

#include "platform/ui/Hud.h"
#include "shell/KWBasicViewController.h"
#include "shell/KWMainTabRoot.h"

class KWLianxirenViewController : public KWBasicViewController, public KWMainTabRoot
{
    Q_OBJECT
public:
    explicit KWLianxirenViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
