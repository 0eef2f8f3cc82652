#pragma once

// The course tab's root screen. Each time it is shown it brings the custom tab bar back,
// records its navigation stack and the main tab controller for screens pushed from outside a
// tab, and posts "mainAppear". The course-card list itself is built with the orders screens.

#include "platform/ui/Hud.h"
#include "shell/BaseScreen.h"
#include "shell/TabRoot.h"

namespace orders {

class CoursesTabScreen : public shell::BaseScreen, public shell::TabRoot
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("MyCourseCardViewController"); }

    explicit CoursesTabScreen(QWidget *parent = nullptr);

    // Switches to the me tab.
    void clickOnceToVerifyButton();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

}  // namespace orders
