// The course-card detail in the `screens` tool, with canned answers in place of the
// marketplace's: hours in every state, the remind-to-continue bar, and the hours dialog.
#include "orders/CourseCardDetailScreen.h"
#include "orders/OrdersApi.h"
#include "orders/RemindHoursPopup.h"

#include "foundation/model/UiState.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/BaseScreen.h"

#include <QPushButton>

namespace orders {

namespace net = foundation::net;
using foundation::model::UiState;

namespace {

// Twelve hours: five confirmed, two reminded, three pending, one of each refund state.
CardHours sampleHours(int istip)
{
    // Each code yields one hour, in this order, so an hour's position in the list fixes both its
    // id and its confirm date.
    const char *states[] = {"1", "1", "1", "1", "1", "3", "3", "2", "5", "6", "0", "0", "0"};
    CardHours card;
    int i = 0;
    for (const char *status : states) {
        // i is bumped before use, so counting starts at 1. The first hour gets id 50001 and the
        // last gets 50013.
        ++i;
        CourseHour h;
        h.courseCardId = QString::number(50000 + i);
        h.teacher_id = QStringLiteral("10001");
        h.student_id = QStringLiteral("20011");
        h.order_id = QStringLiteral("8001");
        h.hours = QStringLiteral("1");
        h.status = QLatin1String(status);
        // Only hours whose code is "1" get a confirm time. The day is the hour's position padded
        // to two digits, so the fifth hour reads "12-05 17:00".
        if (h.status == QLatin1String("1"))
            h.confirm_time = QStringLiteral("12-%1 17:00").arg(i, 2, 10, QLatin1Char('0'));
        card.hours.append(h);
    }
    card.doorTime = QStringLiteral("12月1日(周一)15:00");
    card.address = QStringLiteral("北京市朝阳区望京街道 望京花园 1 号楼 2 单元 301");
    card.studentMobile = QStringLiteral("13900000011");
    card.continueHours = 10;
    card.continueText = QStringLiteral("李同学的课时快用完了，提醒学生续课吧");
    // istip is copied unchanged into continueTip. The registrations below pass 0, 1 and 2 for the
    // plain, bar and button cases their descriptions name.
    card.continueTip = istip;
    return card;
}

// Builds a detail screen whose sources all answer with fixed replies, then gives it its card.
// setSource comes before setCard, so the sources are in place by the time the card is set.
CourseCardDetailScreen *detail(int istip)
{
    // The flag lives in the shared UiState, so it stays on for any screen that runs afterwards in
    // the same process.
    UiState::shared().setIsShowPlanBool(true);
    auto *screen = new CourseCardDetailScreen;
    CourseCardDetailScreen::Source source;
    // The requested id is ignored. Every call answers with the same sample hours for the captured
    // istip, handed to done through net::answer.
    source.hours = [istip](const QString &, net::ApiCallback done) {
        return net::answer(ordersApi::cardHoursReply(sampleHours(istip)), std::move(done));
    };
    source.profile = [](const QString &, net::ApiCallback done) {
        return net::answer(ordersApi::studentProfileReply({QStringLiteral("李同学"), QStringLiteral("M")}),
                           std::move(done));
    };
    // Plan states always come back as an empty set.
    source.planStates = [](const QStringList &, net::ApiCallback done) {
        return net::answer(ordersApi::planStatesReply({}), std::move(done));
    };
    // Any reminder gets a plain success reply, so the remind flow runs through to its success
    // path.
    source.remind = [](const Reminder &, net::ApiCallback done) {
        return net::answer(ordersApi::plainSuccessReply(QStringLiteral("成功")), std::move(done));
    };
    screen->setSource(std::move(source));
    CourseCard card;
    card.nickname = QStringLiteral("李同学");
    card.order_id = QStringLiteral("8001");
    // "13" matches the thirteen sample hours the hours source returns.
    card.total_hours = QStringLiteral("13");
    card.student_id = QStringLiteral("20011");
    card.teacher_id = QStringLiteral("10001");
    screen->setCard(card, std::nullopt);
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("CourseCardDetailScreen", "course-card detail, hours in every state",
                   [](platform::ScreenStage &stage) {
                       // The detail is pushed together with a plain BaseScreen.
                       stage.push(detail(0), {new shell::BaseScreen});
                   })

KW_REGISTER_SCREEN("CourseCardDetailScreen.continueBar",
                   "course-card detail with the remind-to-continue bar",
                   [](platform::ScreenStage &stage) {
                       stage.push(detail(1), {new shell::BaseScreen});
                   })

KW_REGISTER_SCREEN("CourseCardDetailScreen.continueButton",
                   "course-card detail with the small remind-to-continue button",
                   [](platform::ScreenStage &stage) {
                       stage.push(detail(2), {new shell::BaseScreen});
                   })

KW_REGISTER_SCREEN("CourseCardDetailScreen.remindDialog",
                   "course-card detail with the dialog of hours to remind",
                   [](platform::ScreenStage &stage) {
                       // Pushes the screen and settles for 200 so the canned replies are handled.
                       // It then clicks remind, settles for 50, and taps add in the hours dialog.
                       // Both the button and the dialog are null-checked, so if either is missing
                       // the script just stops there.
                       auto *screen = detail(0);
                       stage.push(screen, {new shell::BaseScreen});
                       stage.settle(200);
                       if (QPushButton *remind = screen->remindConfirmBtn())
                           remind->click();
                       stage.settle(50);
                       if (RemindHoursPopup *dialog = screen->hoursDialog())
                           dialog->addClick();
                   })

}  // namespace orders
