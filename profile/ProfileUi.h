#pragma once

// Small pieces the profile screens share: the bar title and the screens of the certification subsystem that profile screens open by name.

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>

class QWidget;

namespace platform {
class NavigationController;
}
namespace shell {
class BaseScreen;
}

namespace profile {

// The title in the bar (white, centred) and as the screen's title.
void setScreenTitle(shell::BaseScreen *screen, const QString &title);

// The grade-and-subject chooser of the certification screens, made by its registry name. The
// certification screen implements this interface; the profile screens hand it the preselection
// and hear the choice.
class GradeSubjectChooser
{
public:
    struct Choice
    {
        QString grade;    // "小学", "初中", "高中" or empty
        QString subject;  // a subject name or empty
        bool canTeachGraduatingClass = false;
    };
    virtual void setPreselection(const Choice &choice) = 0;
    // Called once with the teacher's choice, before the chooser pops itself.
    virtual void setOnChosen(std::function<void(const Choice &)> chosen) = 0;

protected:
    ~GradeSubjectChooser() = default;
};

inline constexpr const char *kPhoneChangeDialogClass = "ModifyPhoneViewController";
inline constexpr const char *kGradeSubjectChooserClass = "KWSelectGradeProjectViewController";
inline constexpr const char *kIdentityLastStepClass = "RenZhengjiaoshiViewController";

// Pushes the chooser on `nav`; false, logged and with nothing changed, when no such screen is
// registered.
bool pushGradeSubjectChooser(platform::NavigationController *nav, const GradeSubjectChooser::Choice &preselection,
                             std::function<void(const GradeSubjectChooser::Choice &)> chosen);
// Pushes the screen registered under `className`; false and logged when there is none.
bool pushRegisteredScreen(platform::NavigationController *nav, const QString &className);

// Whether the device has a rear camera; without one the teacher is told "此设备没有摄像头".
bool cameraPresentOrSay();
// Whether a photo may be taken now: the camera and the photo library allowed in the settings
// (else the teacher is told which to allow) and a camera source to take it from.
bool cameraAllowedOrSay();

// Presents the phone change popup of the account screens over `presenter` (dimmed, blurred,
// animated): `verified` takes the number once the marketplace has checked its SMS code, and the
// popup asks to be taken away after that and after its "取消": `close` does it, or, when not
// given, the popup is dismissed. Returns the popup, or null, logged and with nothing shown, when
// no such popup is registered.
QWidget *presentPhoneChange(QWidget *presenter, std::function<void(const QString &number)> verified,
                            std::function<void()> close = {});

// Fills a plain widget with `color` behind its children: the white rows and bands laid on the
// grey page.
void fillWith(QWidget *widget, const QColor &color);

// The dimmed veil behind a panel laid over a screen, filled with `veil`; a tap on it is the
// teacher's way out of the panel.
class VeilButton final : public QPushButton
{
public:
    VeilButton(const QColor &veil, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_veil;
};

}  // namespace profile
