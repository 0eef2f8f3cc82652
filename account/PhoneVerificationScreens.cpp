// The phone-verification screens and the image captcha in the `screens` tool.
#include "account/CaptchaPopup.h"
#include "account/NewPhoneScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace account {

using shell::BaseScreen;

namespace {

// The defaults key that pushWithStoredTeacher fills for the render and then removes.
const QString kUserInfoKey = QStringLiteral("userInfo");

// Opens `screen` while a teacher with a bound number is stored, then forgets the teacher again
// so that screens rendered afterwards see the state they expect.
void pushWithStoredTeacher(platform::ScreenStage &stage, platform::ViewController *screen)
{
    auto &defaults = platform::UserDefaults::standard();
    // The stored map holds only teacherDetail.priMobile, which is the single value the pay and
    // change modes read while loading.
    defaults.setObject(QVariantMap{{"teacherDetail", QVariantMap{{"priMobile", "13800138000"}}}},
                       kUserInfoKey);
    // Each render stacks a plain BaseScreen under the screen being shown.
    stage.push(screen, {new BaseScreen});
    // Forces viewDidLoad while the entry still exists; without it the load might run after the
    // removal and show an empty number.
    screen->loadViewIfNeeded();
    defaults.removeObjectForKey(kUserInfoKey);
}

// Password recovery reads the typed number rather than the stored one, so its renders need no
// stored teacher.
PhoneVerificationScreen *findPassword()
{
    auto *screen = new PhoneVerificationScreen;
    screen->setIsFindPassword(true);
    return screen;
}

// What the marketplace's picture looks like, for a render without a server.
QPixmap samplePicture()
{
    // A 120×44 picture holding four glyphs, each centred in its own 30-pixel column: x centres at
    // 15, 45, 75 and 105, with y at 22.
    QImage image(120, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(foundation::style::pale());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    using namespace foundation::style;
    const QColor colours[] = {green(), warning(), link(), dark()};
    const QString text = QStringLiteral("K7PW");
    for (int i = 0; i < text.size(); ++i) {
        p.save();
        p.translate(15 + 30 * i, 22);
        // Even letters lean -15 degrees and odd ones 12 degrees. The save/restore pair keeps each
        // letter's rotation and translation from carrying over to the next.
        p.rotate(i % 2 ? 12 : -15);
        p.setPen(colours[i]);
        p.drawText(QRect(-15, -22, 30, 44), Qt::AlignCenter, text.mid(i, 1));
        p.restore();
    }
    return QPixmap::fromImage(image);
}

CaptchaPopup *captchaOn(platform::ScreenStage &stage)
{
    // A full-screen popup with the dim backdrop, placed as an overlay on the stage window over the
    // pushed screen.
    auto *captcha = new CaptchaPopup(QRect(QPoint(), platform::Device::screenSizePoints()));
    captcha->setBackgroundColor(CaptchaPopup::dimColor());
    stage.window()->addOverlay(captcha);
    captcha->imageV()->setPixmap(samplePicture());
    return captcha;
}

}  // namespace

KW_REGISTER_SCREEN("PhoneVerificationScreen.findPassword",
                   "phone verification: password recovery, number typed",
                   [](platform::ScreenStage &stage) {
                       auto *screen = findPassword();
                       stage.push(screen, {new BaseScreen});
                       // The field exists only after the push has loaded the screen, so the text
                       // is set afterwards.
                       screen->phoneTextField()->setText(QStringLiteral("13800138000"));
                   })

KW_REGISTER_SCREEN("PhoneVerificationScreen.findPassword.countdown",
                   "phone verification: password recovery while the code button counts down",
                   [](platform::ScreenStage &stage) {
                       auto *screen = findPassword();
                       stage.push(screen, {new BaseScreen});
                       screen->phoneTextField()->setText(QStringLiteral("13800138000"));
                       // Starts the countdown just as a sent code would, so the render shows the
                       // button counting down and disabled.
                       screen->startGetVer();
                       screen->codeTextField()->setText(QStringLiteral("4821"));
                   })

KW_REGISTER_SCREEN("PhoneVerificationScreen.findPayPwd",
                   "phone verification: pay-password recovery to the stored number",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PhoneVerificationScreen;
                       screen->setIsFindPayPwd(true);
                       pushWithStoredTeacher(stage, screen);
                   })

KW_REGISTER_SCREEN("PhoneVerificationScreen.changePhoneNum",
                   "phone verification: the bound number before a change",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PhoneVerificationScreen;
                       screen->setChangePhoneNum(true);
                       pushWithStoredTeacher(stage, screen);
                   })

KW_REGISTER_SCREEN("NewPhoneScreen", "the new phone number with its SMS code",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new NewPhoneScreen;
                       stage.push(screen, {new BaseScreen});
                       screen->newTelTextField()->setText(QStringLiteral("13912345678"));
                   })

KW_REGISTER_SCREEN("CaptchaPopup", "the image captcha over the password recovery",
                   [](platform::ScreenStage &stage) {
                       auto *screen = findPassword();
                       stage.push(screen, {new BaseScreen});
                       screen->phoneTextField()->setText(QStringLiteral("13800138000"));
                       captchaOn(stage);
                   })

KW_REGISTER_SCREEN("CaptchaPopup.wrongCode", "the image captcha refusing a code",
                   [](platform::ScreenStage &stage) {
                       auto *screen = findPassword();
                       stage.push(screen, {new BaseScreen});
                       CaptchaPopup *captcha = captchaOn(stage);
                       // The typed text differs from the picture's last letter, which matches the
                       // error shown next.
                       captcha->imaCodeTF()->setText(QStringLiteral("K7PV"));
                       foundation::hud::showAlert(QStringLiteral("图片验证码错误"));
                   })

}  // namespace account
