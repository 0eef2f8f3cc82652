#pragma once

// The password screen in the two recovery modes, made for the phone-verification screen once
// the server has accepted the SMS code. Titles: "重置密码" and "重置支付密码".

#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

namespace account::passwordScreens {

// Resets the login password of `primobile`; `block` runs after a successful reset.
platform::ViewController *findLoginPassword(const QString &primobile, std::function<void()> block);
// Sets a new pay password of the signed-in teacher.
platform::ViewController *findPayPassword();

}  // namespace account::passwordScreens
