#pragma once

// The names of the notifications that one part of the client posts and another observes
// (platform::NotificationCenter). The texts are the ones the client has always used: the
// companion clients and the stored data know some of them, so they never change.

#include <QLatin1String>

namespace foundation::notificationNames {

// The session.
inline constexpr QLatin1String kLoginSucceeded{"LOGIN_SUCCESS_NOTIFICATION"};
inline constexpr QLatin1String kLoginFailed{"LOGIN_FAILED_NOTIFICATION"};
inline constexpr QLatin1String kLogoffSucceeded{"LOGOFF_SUCCESS_NOTIFICATION"};
inline constexpr QLatin1String kRegistrationFinished{"zhucehwancheng"};
inline constexpr QLatin1String kCleanDataSource{"cleanDataSource"};
// A reply said that the teacher's sign-in has expired (code 3000, "登录已失效，请重新登录"):
// posted on the turn after the reply was handed to its screen.
inline constexpr QLatin1String kSignInExpired{"KWSignInExpired"};

// The order popups and the main screen.
inline constexpr QLatin1String kResetOrderPopups{"resetPopDataNoty"};
inline constexpr QLatin1String kUpdateOrderPopups{"updateMessagePopData"};
inline constexpr QLatin1String kChangeTab{"notifactionChangeView"};
inline constexpr QLatin1String kNewPushMessage{"UpdateNewPushMessage"};
inline constexpr QLatin1String kMainAppeared{"mainAppear"};
inline constexpr QLatin1String kFullScreenAd{"fullScreenAd"};
inline constexpr QLatin1String kSkipAd{"skipTheAD"};

// Calls and chats.
inline constexpr QLatin1String kCallOutWithChatter{"callOutWithChatter"};
inline constexpr QLatin1String kCallScreenClosed{"callControllerClose"};
inline constexpr QLatin1String kInsertCallMessage{"insertCallMessage"};

// Answers of the outside services, handed on by the application delegate.
inline constexpr QLatin1String kAlipayAnswered{"alipayCallback"};
inline constexpr QLatin1String kWeChatPayAnswered{"weiXinPayCallback"};
inline constexpr QLatin1String kWeChatAnswered{"postRequestNot"};
inline constexpr QLatin1String kWeiboAnswered{"SinaPostRequestNot"};

// Screens that tell one another.
inline constexpr QLatin1String kGuaranteesChanged{"updateTeachingGuaranteeData"};
inline constexpr QLatin1String kShowLessonContents{"showTableView"};
inline constexpr QLatin1String kUnfollowed{"quxiaoguanzhu"};

}  // namespace foundation::notificationNames
