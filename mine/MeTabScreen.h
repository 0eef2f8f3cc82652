#pragma once

// The me tab's root screen. Each time it is shown it reports "wode_enter", brings the custom
// tab bar back, posts "mainAppear", hides its navigation bar and records its navigation stack
// and the main tab controller; it shows the bar again when it goes out of sight. The me tab's content is built with the me-tab screens.

#include "platform/ui/Hud.h"
#include "shell/BaseScreen.h"
#include "shell/TabRoot.h"

namespace mine {

class MeTabScreen : public shell::BaseScreen, public shell::TabRoot
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeacherMineViewController"); }

    explicit MeTabScreen(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};

}  // namespace mine
