#pragma once

// The names under which screens and popups of one library are made by another, through
// ScreenFactory and ViewFactory: every opener asks for a name from here, and a test checks that
// each name asked for is registered. The texts are the classes' old names, which the server and
// the stored data also use: they never change. Registrations keep the literal
// (`KW_REGISTER_CLASS(ChatScreen, "ChatViewController")`), which the same test holds against these.

#include <QLatin1String>

namespace shell::screenNames {

// Screens (ScreenFactory).
inline constexpr QLatin1String kSignIn{"KWLoginViewController"};
inline constexpr QLatin1String kChat{"ChatViewController"};
inline constexpr QLatin1String kCall{"CallViewController"};
inline constexpr QLatin1String kOrderAcceptance{"TSetLessonsViewController"};
inline constexpr QLatin1String kWebPage{"KWWodeWebViewController"};
inline constexpr QLatin1String kWallet{"KWMyWalletViewController"};
inline constexpr QLatin1String kMyStudents{"MyStudentsViewController"};
inline constexpr QLatin1String kTeacherPage{"TeacherDetainH5ViewController"};
inline constexpr QLatin1String kConsultancyCertification{"ConsultancyCertViewController"};
inline constexpr QLatin1String kPhoneSettings{"KWTelSettingViewController"};
inline constexpr QLatin1String kIdentityCertification{"KWRenzhengJiaoshiViewController"};
inline constexpr QLatin1String kEvaluations{"NewMyEvaluationViewController"};
inline constexpr QLatin1String kPersonalCenter{"PersonalCenterViewController"};
// The agreement page in its user-terms mode ("服务条款"); its plain name opens the payment
// agreement.
inline constexpr QLatin1String kUserTerms{"PayContractsViewController.user"};

// The roots of the three tabs.
inline constexpr QLatin1String kMessagesTab{"KWLianxirenViewController"};
inline constexpr QLatin1String kCoursesTab{"MyCourseCardViewController"};
inline constexpr QLatin1String kMeTab{"KWTeacherMineViewController"};

// Popups (ViewFactory) of the order-popup queue.
inline constexpr QLatin1String kReservationPopup{"ReservationBillView"};
inline constexpr QLatin1String kRefusalPopup{"RefuseGroundsView"};
inline constexpr QLatin1String kNoticePopup{"WarmPromptView"};

}  // namespace shell::screenNames
