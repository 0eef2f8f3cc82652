// The registration steps and the area chooser in the `screens` tool.
#include "account/AccountApi.h"
#include "account/AreaChooserScreen.h"
#include "account/AreaRow.h"
#include "account/RegistrationCodeScreen.h"
#include "account/RegistrationPasswordScreen.h"
#include "account/RegistrationPhoneScreen.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ScreenRegistry.h"

#include <QLineEdit>
#include <QPushButton>

namespace account {

using shell::BaseScreen;

namespace {

// Data of a finished first step plus an SMS code, for the two later screens. The area code has six
// characters, so it passes the first step's area check.
api::Registration sampleRegistration()
{
    api::Registration r;
    r.phone = QStringLiteral("13912345678");
    r.nickname = QStringLiteral("李老师");
    r.female = true;
    r.areaId = QStringLiteral("110100");
    r.cityId = QStringLiteral("110105");
    r.smsCode = QStringLiteral("4821");
    return r;
}

}  // namespace

KW_REGISTER_SCREEN("RegistrationPhoneScreen", "registration, first step: empty form",
                   [](platform::ScreenStage &stage) {
                       // An empty first-step form, pushed with a bare BaseScreen given as the
                       // stack beneath it.
                       stage.push(new RegistrationPhoneScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("RegistrationPhoneScreen.filled",
                   "registration, first step: number, nickname, female and a district chosen",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new RegistrationPhoneScreen;
                       stage.push(screen, {new BaseScreen});
                       // The fields are filled only after the push, once the screen has built its
                       // views and added its area observer.
                       screen->phoneField()->setText(QStringLiteral("13912345678"));
                       screen->nicknameField()->setText(QStringLiteral("李老师"));
                       // Checking the toggle emits toggled, which sets m_sex to true (female).
                       screen->sexButton()->setChecked(true);
                       // The choice goes through the same notification the real chooser posts.
                       // areaChosen therefore sets the title, areaId 110100 and cityId 110105, as
                       // it would after a tap.
                       platform::NotificationCenter::defaultCenter().post(
                           QString::fromLatin1(api::kAreaChosenNotification), {},
                           api::areaChoiceInfo({QStringLiteral("选择城市-北京市-北京市-朝阳区"),
                                                QStringLiteral("110100"),
                                                QStringLiteral("110105")}));
                   })

KW_REGISTER_SCREEN("AreaChooserScreen", "area chooser: the provinces",
                   [](platform::ScreenStage &stage) {
                       auto *chooser = new AreaChooserScreen;
                       chooser->setTitle(QStringLiteral("选择城市"));
                       // The chooser is pushed above a registration screen, as in the real flow.
                       stage.push(chooser, {new RegistrationPhoneScreen});
                   })

KW_REGISTER_SCREEN("AreaChooserScreen.districts",
                   "area chooser: a city above its districts",
                   [](platform::ScreenStage &stage) {
                       auto *chooser = new AreaChooserScreen;
                       // Uses the first city found under 440000; value(0) gives an empty map when
                       // the query finds nothing.
                       const QVariantList cities =
                           AreaChooserScreen::queryCityByParentID(QStringLiteral("440000"));
                       const AreaRow city = AreaRow::fromRecord(cities.value(0).toMap());
                       chooser->setParentID(city.code.toString());
                       chooser->setParentDict(city.record);
                       chooser->setTitle(QStringLiteral("广东省-") + city.name);
                       stage.push(chooser, {new RegistrationPhoneScreen});
                   })

KW_REGISTER_SCREEN("RegistrationCodeScreen", "registration, SMS code step counting down",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new RegistrationCodeScreen(sampleRegistration());
                       stage.push(screen, {new BaseScreen});
                       // The field shows the same code that the sample registration carries as
                       // smsCode.
                       screen->codeField()->setText(QStringLiteral("4821"));
                   })

KW_REGISTER_SCREEN("RegistrationPasswordScreen", "registration, password step",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new RegistrationPasswordScreen(sampleRegistration());
                       stage.push(screen, {new BaseScreen});
                       // "abc123" has exactly six characters, the password minimum, and both
                       // fields match. "完 成" would therefore pass every check in startRegister.
                       screen->passwordField()->setText(QStringLiteral("abc123"));
                       screen->confirmField()->setText(QStringLiteral("abc123"));
                   })

}  // namespace account
