#pragma once

// The course tab's root screen. Each time it is shown it brings the custom tab bar back,
// records its navigation stack and the main tab controller for screens pushed from outside a
// tab, and posts "mainAppear". The course-card list itself is built with the orders screens.

#include "platform/ui/Hud.h"
#include "shell/KWBasicViewController.h"
#include "shell/KWMainTabRoot.h"

class MyCourseCardViewController : public KWBasicViewController, public KWMainTabRoot
{
    Q_OBJECT
public:
    explicit MyCourseCardViewController(QWidget *parent = nullptr);

    // Switches to the me tab.
    void clickOnceToVerifyButton();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
