/*
 * Helpers shared by the profile screens: titling a screen, opening screens that
 * shell::ScreenFactory builds by registry name, camera checks that tell the teacher why no photo
 * can be taken, and plain background painting. The push and present functions make the screen,
 * check for the interface they need, and configure it through that interface before showing it.
 * When nothing suitable is made, they log, free what was made and return false or null.
 */
#include "profile/ProfileUi.h"

#include "platform/core/Logging.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"

#include <QPaintEvent>
#include <QPainter>

#include <QPointer>

namespace profile {

void setScreenTitle(shell::BaseScreen *screen, const QString &title)
{
    // The qualified call sets the base ViewController title and skips any setTitle override in
    // BaseScreen; setNavTitle then puts the same text in the bar.
    screen->platform::ViewController::setTitle(title);
    screen->setNavTitle(screen, title);
}

bool pushGradeSubjectChooser(platform::NavigationController *nav,
                             const GradeSubjectChooser::Choice &preselection,
                             std::function<void(const GradeSubjectChooser::Choice &)> chosen)
{
    const QString name = QString::fromLatin1(kGradeSubjectChooserClass);
    // A null nav makes no screen at all, so it ends in the same logged false as an unregistered
    // name.
    platform::ViewController *screen = nav ? shell::ScreenFactory::make(name) : nullptr;
    auto *chooser = dynamic_cast<GradeSubjectChooser *>(screen);
    if (!chooser) {
        qCWarning(lcUi).noquote() << "no grade and subject chooser to open:" << name;
        // A screen that exists but lacks the chooser interface is deleted here, so nothing leaks
        // and nothing is pushed.
        delete screen;
        return false;
    }
    chooser->setPreselection(preselection);
    chooser->setOnChosen(std::move(chosen));
    nav->pushViewController(screen, true);
    return true;
}

bool pushRegisteredScreen(platform::NavigationController *nav, const QString &className)
{
    platform::ViewController *screen = nav ? shell::ScreenFactory::make(className) : nullptr;
    if (!screen) {
        qCWarning(lcUi).noquote() << "no screen registered as" << className;
        return false;
    }
    nav->pushViewController(screen, true);
    return true;
}

QWidget *presentPhoneChange(QWidget *presenter, std::function<void(const QString &number)> verified,
                            std::function<void()> close)
{
    platform::ViewController *dialog =
        shell::ScreenFactory::make(QString::fromLatin1(kPhoneChangeDialogClass));
    auto *inputs = dynamic_cast<shell::PhoneChangeInputs *>(dialog);
    if (!inputs) {
        qCWarning(lcUi) << "no phone change popup to show";
        delete dialog;
        return nullptr;
    }
    // The QPointer lets the default close do nothing if the popup has already been destroyed.
    QPointer<platform::ViewController> popup(dialog);
    if (!close)
        close = [popup] {
            if (popup)
                platform::PopupPresenter::dismiss(popup, true);
        };
    inputs->setPresenter(presenter, std::move(verified), std::move(close));
    // presenter must be non-null, because its window is read to choose where the popup appears.
    platform::PopupPresenter::present(dialog, true, /*blurred=*/true,
                                      qobject_cast<platform::Window *>(presenter->window()));
    return dialog;
}

bool cameraPresentOrSay()
{
    if (platform::ImagePicker::isRearCameraAvailable())
        return true;
    platform::AlertController::showMessage(QStringLiteral("提示"), QStringLiteral("此设备没有摄像头"));
    return false;
}

bool cameraAllowedOrSay()
{
    using platform::ImagePicker;
    // The camera is checked before the photo library, so only the first refused permission is
    // reported.
    if (ImagePicker::isRefused(ImagePicker::cameraAuthorization())) {
        platform::AlertController::showMessage(
            QStringLiteral("提示"), QStringLiteral("请在设备的设置-隐私-相机中允许访问相机。"));
        return false;
    }
    if (ImagePicker::isRefused(ImagePicker::photoLibraryAuthorization())) {
        platform::AlertController::showMessage(
            QStringLiteral("提示"), QStringLiteral("请在设备的设置-隐私-照片中允许访问照片。"));
        return false;
    }
    // Both permissions granted but no camera source returns false with no message.
    return ImagePicker::isSourceTypeAvailable(ImagePicker::Source::Camera);
}

void fillWith(QWidget *widget, const QColor &color)
{
    // Without auto-fill, the Window colour of the palette is not painted behind the children.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
}

VeilButton::VeilButton(const QColor &veil, QWidget *parent) : QPushButton(parent), m_veil(veil)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The whole rectangle gets the veil colour and nothing else is drawn, so the button's text and
// frame never show; the colour's alpha decides how much shows through.
void VeilButton::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), m_veil); }

}  // namespace profile
