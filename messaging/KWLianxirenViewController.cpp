/*
 * The messages tab's root screen: it sets its title and announces "mainAppear" once its view
 * loads, and each time it appears it brings back the tab bar and records its stack.
 */
#include "messaging/KWLianxirenViewController.h"

#include "platform/core/NotificationCenter.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWMainViewController.h"

// Registers the class by its name with the shell's class registry.
KW_REGISTER_CLASS(KWLianxirenViewController)

KWLianxirenViewController::KWLianxirenViewController(QWidget *parent)
    : KWBasicViewController(parent)
{
}

void KWLianxirenViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("消息"));
    // Posted after the base class has loaded the view.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void KWLianxirenViewController::viewWillAppear(bool animated)
{
    KWBasicViewController::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
}
