#pragma once

// The me tab's root screen. Each time it is shown it reports "wode_enter", brings the custom
// tab bar back, posts "mainAppear", hides its navigation bar and records its navigation stack
// and the main tab controller. The me tab's content is built with the me-tab screens.

#include "platform/ui/Hud.h"
#include "shell/KWBasicViewController.h"
#include "shell/KWMainTabRoot.h"

class KWTeacherMineViewController : public KWBasicViewController, public KWMainTabRoot
{
    Q_OBJECT
public:
    explicit KWTeacherMineViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
