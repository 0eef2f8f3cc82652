#pragma once

#include <QColor>
#include <QFont>

// The client's common look in one place: every control takes its colours and font sizes from
// here, so a change of the house colours is a change of this file only.
namespace foundation::style {

inline constexpr const char *kGreen = "#50c291";       // main green: confirm titles, accents
inline constexpr const char *kCyan = "#3fc9cb";        // filled buttons
inline constexpr const char *kText = "#333333";        // body text
inline constexpr const char *kSecondary = "#888888";   // secondary text, left buttons
inline constexpr const char *kSeparator = "#eaeaea";   // lines and field borders
inline constexpr const char *kBackground = "#f2f2f2";  // screen background
inline constexpr const char *kWhite = "#ffffff";       // cards, bars, filled-button titles
inline constexpr const char *kPlaceholder = "#c7c7c7"; // field placeholders, disabled titles
inline constexpr const char *kBorder = "#cdcdcd";      // outlined buttons and boxes
inline constexpr const char *kWarning = "#e64340";     // errors, destructive actions, badges
inline constexpr const char *kOrange = "#f39800";      // reminders and highlighted amounts
inline constexpr const char *kDark = "#2b2f33";        // text on light popups, dark panels
inline constexpr const char *kPale = "#f9fbfe";        // the lightest panel tint
inline constexpr const char *kCardFill = "#fafafa";    // list rows drawn as cards
inline constexpr const char *kCardSpent = "#e5e5e5";   // a course card with no hours left
inline constexpr const char *kFaint = "#b9b9b9";       // order numbers and other faint text
inline constexpr const char *kTrack = "#d3d3d3";       // the empty part of a gauge
inline constexpr const char *kPlanUnsent = "#ff9000";  // a teaching plan not sent yet
inline constexpr const char *kPlanMissing = "#ff6035"; // no teaching plan set yet
inline constexpr const char *kMuted = "#999999";       // captions under counters, light titles
inline constexpr const char *kSoftRed = "#ec7070";     // the sign-out button
inline constexpr const char *kSoftRedPressed = "#bd5a5a";
inline constexpr const char *kHourConfirmed = "#61d333";  // a confirmed lesson hour
inline constexpr const char *kHourReminded = "#6ecaff";   // an hour the student was reminded of
inline constexpr const char *kHourPending = "#ffbe24";    // an hour waiting for confirmation
inline constexpr const char *kHourRefunded = "#bbbbbb";   // refunded, refund running, changed
inline constexpr const char *kContinueBar = "#ffff99";    // the remind-to-continue bar
inline constexpr const char *kGroupedGrey = "#efeff4";    // rules and borders of grouped panels
inline constexpr const char *kLink = "#007aff";        // links and tappable items in chat text
inline constexpr const char *kMapSend = "#20869e";     // the send title of the chat's map
inline constexpr const char *kLinkPressed = "#808080"; // a link while the finger is on it
inline constexpr const char *kPanelGrey = "#d9d9d9";   // the chat's face and more panels
inline constexpr const char *kSendKey = "#0a5268";     // the send key of the emoji panel
// Certification state badges.
inline constexpr const char *kStateNone = "#59b5f4";     // not certified
inline constexpr const char *kStatePending = "#ffb821";  // under review
inline constexpr const char *kStateFailed = "#ff775e";   // refused
inline constexpr const char *kServiceOrange = "#f29905"; // the buttons of the call-service tips
inline constexpr const char *kHoursOrange = "#ff9705";   // hours and prices inside order texts
inline constexpr const char *kCallRed = "#bf3031";    // the call screen's answer and hang-up
inline constexpr const char *kCallBackdrop = "#1e2a33"; // behind the call screen's picture
inline constexpr const char *kCallStats = "#ff0000";    // the call statistics
// Black behind the call screen's white texts: their shadow, and the shade at the screen's edge
// fading through the texts' band.
inline constexpr int kCallTextShadowAlpha = 200;
inline constexpr int kCallShadeEdgeAlpha = 160;
inline constexpr int kCallShadeTextAlpha = 120;
inline constexpr const char *kStar = "#ffb400";          // a lit star of a score
inline constexpr const char *kBlack = "#000000";       // titles and body text of the order popups
inline constexpr const char *kRuleGrey = "#cccccc";    // rules inside the order popups
inline constexpr const char *kRuleLight = "#e3e3e3";   // rules between the custom card's rows
inline constexpr const char *kHint = "#aaaaaa";        // the hint inside the refusal's text box
inline constexpr const char *kHintLight = "#c0c0c0";   // hints of multi-line text views
inline constexpr const char *kCyanPressed = "#32a1a2"; // a cyan button while pressed
inline constexpr const char *kMenuDark = "#2f2f2f";    // the article's drop-down menu
inline constexpr const char *kBarRule = "#dedede";     // the rule above the article's bottom bar
inline constexpr const char *kEmptyFill = "#f0f0f0";   // behind the empty state of a list
inline constexpr const char *kPictureBar = "#f5f6f7";  // the bar of picked pictures
inline constexpr const char *kIncome = "#77c830";      // money that came in
inline constexpr const char *kExpense = "#ff3b30";     // money that went out
// The dimmed backdrop behind popups: black at 40 %.
inline constexpr int kDimAlpha = 102;
// Heavier backdrops: black at 50 % behind the order popups, 43 % under a picture's title.
inline constexpr int kHalfDimAlpha = 128;
inline constexpr int kCaptionDimAlpha = 110;
// The light grey veil every order popup lays over the screen (grey at 60 %), and the other veils.
inline constexpr const char *kVeilGrey = "#aaaaaa";
inline constexpr int kVeilAlpha = 153;
inline constexpr const char *kVeilMid = "#808080";    // over a picture being uploaded (50 %)
inline constexpr const char *kVeilLight = "#d3d3d3";  // behind the student's order popups (50 %)
inline constexpr int kCropLineAlpha = 153;            // the white frame of the crop window
inline constexpr const char *kVeilService = "#7d7d7d"; // behind the call-service tips (40 %)
// The shell: guide pages, the keyboard's accessory bar, the network tips bar, page dots.
inline constexpr const char *kGuideCyan = "#57bcbd";     // guide page 1
inline constexpr const char *kGuideBlue = "#3d83c4";     // guide page 2
inline constexpr const char *kGuideAmber = "#fbad3e";    // guide page 3, the coins' shine
inline constexpr const char *kGuideCoral = "#e6876b";    // guide page 4 and its button title
inline constexpr const char *kGuideCoralPressed = "#fbe3dc";
inline constexpr const char *kGuideCoin = "#ffce44";     // the coins of the guide's art
inline constexpr const char *kGuideCoinRim = "#d69614";
inline constexpr const char *kGuideCoinMark = "#be780a";
inline constexpr const char *kGuideFaceLine = "#c86e5a"; // the faces of the guide's art
inline constexpr const char *kKeyboardBar = "#f7f7f7";   // the bar with "完成" above the keyboard
inline constexpr const char *kKeyboardRule = "#d0d0d0";
inline constexpr const char *kTipsBar = "#7f7f7f";       // the "no network" bar under the title
inline constexpr int kCarouselDotAlpha = 160;            // white page dots not chosen
inline constexpr int kBannerDotAlpha = 150;
inline constexpr int kArtShadowAlpha = 40;               // the shadow under the guide's art
inline constexpr int kScrollHandleAlpha = 80;            // a thin scroll handle on white
inline constexpr int kHudAlpha = 230;  // a dark box with white text over the screen (90 %)

inline QColor color(const char *hex) { return QColor(QString::fromLatin1(hex)); }
inline QColor green() { return color(kGreen); }
inline QColor cyan() { return color(kCyan); }
inline QColor text() { return color(kText); }
inline QColor secondary() { return color(kSecondary); }
inline QColor separator() { return color(kSeparator); }
inline QColor background() { return color(kBackground); }
inline QColor white() { return color(kWhite); }
inline QColor placeholder() { return color(kPlaceholder); }
inline QColor border() { return color(kBorder); }
inline QColor warning() { return color(kWarning); }
inline QColor orange() { return color(kOrange); }
inline QColor dark() { return color(kDark); }
inline QColor pale() { return color(kPale); }
inline QColor muted() { return color(kMuted); }
inline QColor link() { return color(kLink); }
inline QColor linkPressed() { return color(kLinkPressed); }
inline QColor dim() { return QColor(0, 0, 0, kDimAlpha); }
inline QColor halfDim() { return QColor(0, 0, 0, kHalfDimAlpha); }
// A colour of the table at an alpha (0–255).
inline QColor color(const char *hex, int alpha)
{
    QColor c = color(hex);
    c.setAlpha(alpha);
    return c;
}

// Sizes the screens share, in points.
inline constexpr int kMargin = 15;         // left and right margin of forms and lists
inline constexpr int kRowHeight = 50;      // a form row or a plain list row
inline constexpr int kButtonHeight = 44;   // filled buttons and popup buttons
inline constexpr int kCornerRadius = 5;    // buttons, cards and popup boxes
inline constexpr int kBodyPoints = 15;     // body text
inline constexpr int kTitlePoints = 17;    // bar titles and popup titles
inline constexpr int kCaptionPoints = 12;  // captions and badges
inline constexpr int kCodePoints = 14;     // the SMS-code button's title
inline constexpr int kCodeCornerRadius = 3; // the SMS-code button's corners

// The phone's "system font of N points": points are pixels in this window.
inline QFont systemFont(qreal points, bool bold = false)
{
    QFont f;
    f.setPixelSize(qMax(1, qRound(points)));
    f.setBold(bold);
    return f;
}

}  // namespace foundation::style

// messaging, mine, plans
namespace foundation::style {

inline constexpr const char *kChartAverage = "#ffff00";  // the average line of a statistics chart
inline constexpr int kPromptVeilAlpha = 153;      // black at 60 % behind the me tab's prompt
inline constexpr int kAvatarRingAlpha = 128;      // the white ring around the me tab's avatar
inline constexpr int kTutorialButtonAlpha = 200;  // the grey buttons over the tutorial pages
inline constexpr const char *kPlainGrey = "#808080";  // the about screen's hotline title

// A colour of the table at an alpha, written for a style sheet ("rgba(r, g, b, a)").
inline QString rgba(const char *hex, int alpha)
{
    const QColor c = color(hex);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

}  // namespace foundation::style
