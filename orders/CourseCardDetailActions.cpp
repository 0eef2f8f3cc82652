// The course-card detail's actions: the reminders to confirm and to continue, the call, the
// chat and the plan link.
#include "orders/CourseCardDetailScreen.h"

#include "orders/OrderChat.h"
#include "orders/RemindHoursPopup.h"
#include "plans/PlanScreens.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/Logging.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QLabel>
#include <QPushButton>

namespace orders {

namespace net = foundation::net;

namespace {

// The same 49 px as the screen's bottom bar: the continue reminder's overlay stops above it.
constexpr int kActionsBarHeight = 49;

const QString kReminderSent = QStringLiteral("已向学生发送提醒");

// The reminder's parties come from the hours reply as QVariants. An invalid value and an empty
// text both count as absent.
bool hasText(const QVariant &v) { return v.isValid() && !v.toString().isEmpty(); }

}  // namespace

// ---- remind to confirm ------------------------------------------------------------------------

void CourseCardDetailScreen::remindAction()
{
    // This stops a second tap from sending again while a confirm reminder is out.
    if (m_confirmCall.isPending())
        return;
    // A selection reported by the hour grid takes priority. Otherwise no pending hours gives the
    // no-hours alert, and any pending hours open the popup to choose how many.
    if (m_counts > 0) {
        if (m_remindBtn)
            m_remindBtn->setEnabled(false);
        // The button stays disabled until the reply, or until a path that sends nothing gives it
        // back.
        remindStudentMakeSure();
    } else if (m_hour <= 0) {
        createChooseCardView();
    } else {
        createAddClassAlertView();
    }
}

void CourseCardDetailScreen::remindStudentMakeSure()
{
    // Nothing is sent on these paths, so the button is given back at once.
    const auto giveBack = [this] {
        if (m_remindBtn)
            m_remindBtn->setEnabled(true);
    };
    if (!net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        giveBack();
        return;
    }
    if (m_courseIdArray.isEmpty()) {
        giveBack();
        createChooseCardView();
        return;
    }
    // For example, two selected hours with card ids x and y send hours "2" and ids "x,y". The
    // student and teacher are taken from the first selected hour.
    QStringList ids;
    for (const CourseHour &h : m_courseIdArray)
        ids.append(h.courseCardId);
    Reminder r;
    r.form = Reminder::Form::Selection;
    r.studentId = m_courseIdArray.first().studentIdAsSent;
    r.teacherId = m_courseIdArray.first().teacherIdAsSent;
    r.hours = QString::number(m_courseIdArray.size());
    r.ids = ids.join(QLatin1Char(','));
    r.orderId = m_orderId;
    sendReminder(r);
}

void CourseCardDetailScreen::createChooseCardView()
{
    // Without a key window there is nowhere to place the alert, and nothing is shown.
    auto *window = platform::Window::keyWindow();
    if (!window)
        return;
    // A single confirm button: the alert only tells that no hours are left to remind about.
    auto *alert = new foundation::ui::ConfirmPopup;
    alert->setObjectName(QStringLiteral("noHoursAlert"));
    window->addOverlay(alert);
    alert->contentLabel()->setText(QStringLiteral("该学生的课时已用完无法提醒"));
    alert->setIsOnlyOneButton(true);
    alert->onlyMakeSureButton()->setText(QStringLiteral("确定"));
    alert->show();
}

void CourseCardDetailScreen::createAddClassAlertView()
{
    auto *window = platform::Window::keyWindow();
    // Only one popup exists at a time. The QPointer goes null when the popup is destroyed, and
    // then a new one can open.
    if (!window || m_dialog)
        return;
    // The popup is given the pending count. Its confirmed signal carries the number of hours the
    // teacher chose, and that number is sent as the reminder's hours.
    m_dialog = new RemindHoursPopup(int(m_groups.pending.size()));
    window->addOverlay(m_dialog);
    m_dialog->show();
    connect(m_dialog, &RemindHoursPopup::confirmed, this, [this](int hours) {
        platform::reportEvent("keshika_tixingxueshengqueren_click", "课时卡_提醒学生确认_点击");
        if (m_remindBtn)
            m_remindBtn->setEnabled(false);
        if (m_groups.pending.isEmpty())
            return;
        // m_groups.pending holds positions in m_hours.hours, and the first pending hour supplies
        // the student and teacher.
        const CourseHour &first = m_hours.hours.at(m_groups.pending.first());
        Reminder r;
        r.form = Reminder::Form::Count;
        r.studentId = first.studentIdAsSent;
        r.teacherId = first.teacherIdAsSent;
        r.hours = QString::number(hours);
        r.orderId = m_orderId;
        sendReminder(r);
    });
}

bool CourseCardDetailScreen::partiesKnown(const Reminder &reminder)
{
    // Both a student and a teacher are needed. When either is missing, the remind button is given
    // back and the caller sends nothing.
    if (hasText(reminder.studentId) && hasText(reminder.teacherId))
        return true;
    // The server could not tell whom the reminder is for: it is not sent.
    qCWarning(lcUi).noquote() << "reminder for order" << m_orderId
                              << "not sent: its hour record names no student or teacher";
    foundation::hud::showError(QStringLiteral("课时信息不完整，无法发送提醒"));
    if (m_remindBtn)
        m_remindBtn->setEnabled(true);
    return false;
}

void CourseCardDetailScreen::sendReminder(const Reminder &reminder)
{
    if (!partiesKnown(reminder))
        return;
    // Continue reminders and confirm reminders are held in separate calls, so each button checks
    // only its own kind for a call that is still pending.
    if (reminder.form == Reminder::Form::Continue) {
        m_continueCall = m_source.remind(reminder, [this](const net::ApiResult &r) {
            continueReminderAnswered(r);
        });
        return;
    }
    m_confirmCall = m_source.remind(reminder, [this](const net::ApiResult &r) {
        confirmReminderAnswered(r);
    });
}

void CourseCardDetailScreen::confirmReminderAnswered(const net::ApiResult &result)
{
    // The button is given back before the reply is looked at, whatever the outcome.
    if (m_remindBtn)
        m_remindBtn->setEnabled(true);
    if (result.answered()) {
        if (ordersApi::reminderAccepted(result)) {
            if (!net::isConnectionAvailable()) {
                foundation::hud::showAlert(kNoNetworkMessage, this);
            } else {
                // After an accepted reminder the hours are asked again, so the ring and the legend
                // show the newly reminded hours. A reply that was not answered shows nothing here.
                askHours();
                foundation::hud::showMessage(kReminderSent);
            }
        } else if (!result.msg.isEmpty()) {
            foundation::hud::showMessage(result.msg);
        }
    }
    removeLoading();
    emit reminderAnswered();
}

// ---- remind to continue -----------------------------------------------------------------------

void CourseCardDetailScreen::clickRemindContinuedLessonBtn()
{
    if (m_continueCall.isPending())
        return;
    // At least one hour is needed: the first hour supplies the parties, and the reply supplies
    // continueHours as the number of hours to continue.
    if (m_hours.hours.isEmpty())
        return;
    const CourseHour &first = m_hours.hours.first();
    Reminder r;
    r.form = Reminder::Form::Continue;
    r.studentId = first.studentIdAsSent;
    r.teacherId = first.teacherIdAsSent;
    r.hours = QString::number(m_hours.continueHours);
    r.orderId = m_orderId;
    // The parties are checked before the overlay is made, so a reminder that will not be sent
    // shows no overlay. sendReminder checks them again.
    if (!partiesKnown(r))
        return;
    removeLoading();
    m_loading = new foundation::ui::LoadingOverlay(
        QRect(0, 0, width(), qMax(0, height() - kActionsBarHeight)), this);
    m_loading->show();
    m_loading->raise();
    sendReminder(r);
}

void CourseCardDetailScreen::continueReminderAnswered(const net::ApiResult &result)
{
    removeLoading();
    if (result.answered()) {
        qCInfo(lcNet).noquote() << "=======提醒学生续课======" << QString::fromUtf8(result.body);
        if (ordersApi::reminderAccepted(result)) {
            // An accepted continue reminder refetches the hours, the profile and the plan, so a
            // new continueTip can remove or replace the bar.
            loadData();
            foundation::hud::showAlert(kReminderSent);
        } else if (!result.msg.isEmpty()) {
            foundation::hud::showMessage(result.msg);
        }
    } else if (m_remindBtn) {
        // A continue reminder that got no answer gives back the confirm button, unless a confirm
        // reminder is itself still out.
        m_remindBtn->setEnabled(!m_confirmCall.isPending());
    }
    emit reminderAnswered();
}

// ---- call, chat, plan -------------------------------------------------------------------------

void CourseCardDetailScreen::callClick()
{
    platform::reportEvent("keshika_dianhua_click", "课时卡_电话_点击");
    auto &phone = platform::Telephony::shared();
    // Devices that cannot place calls get an error, and nothing is dialled.
    if (!phone.canCall()) {
        foundation::hud::showError(QStringLiteral("设备不能拨打电话!"));
        return;
    }
    // The last hour's phone, as the server repeats it; before any hour, the card's.
    const QString number = m_hours.hours.isEmpty() ? m_openerPhone : m_hours.studentMobile;
    // A number that sanitizes to nothing counts as no phone.
    if (platform::Telephony::sanitizedNumber(number).isEmpty()) {
        foundation::hud::showError(QStringLiteral("暂无联系电话"));
        return;
    }
    phone.dial(number, /*askFirst=*/true);
}

void CourseCardDetailScreen::talkClick()
{
    platform::reportEvent("keshika_jiaotan_click", "课时卡_交谈_点击");
    if (!platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin)) {
        // A visitor who is not signed in is sent to sign-in, and the chat is not remembered. The
        // sign-in screen is deleted when there is no navigation controller to take it.
        if (platform::ViewController *signIn =
                shell::ScreenFactory::make(shell::screenNames::kSignIn)) {
            if (auto *nav = navigationController())
                nav->pushViewController(signIn, true);
            else
                delete signIn;
        }
        return;
    }
    // The chat carries the student's name and gender: without the profile it waits for it.
    m_chatWanted = true;
    if (m_profile) {
        openChatWithProfile();
        return;
    }
    // While a profile call is already out, its reply opens the chat, so no second call is made.
    if (!m_profileCall.isPending())
        askProfile();
}

void CourseCardDetailScreen::openChatWithProfile()
{
    // Nothing happens unless a chat was asked for, and nothing happens while the profile call is
    // still out. The request is then used up, so one tap opens at most one chat.
    if (!m_chatWanted || m_profileCall.isPending())
        return;
    m_chatWanted = false;
    if (!m_profile) {
        foundation::hud::showMessage(QStringLiteral("暂时无法获取学生信息，请稍后再试"));
        return;
    }
    const QVariantMap ext = ordersApi::chatProfile(m_otherAvatar, m_otherAvatarNew,
                                                   m_profile->nickname, m_profile->gender, 1);
    platform::ViewController *chat = makeChat(m_studentId, ext);
    if (!chat)
        return;
    // The chat screen is deleted when there is no navigation controller to push it on.
    if (auto *nav = navigationController())
        nav->pushViewController(chat, true);
    else
        delete chat;
}

void CourseCardDetailScreen::click()
{
    auto *nav = navigationController();
    // A known plan opens in the editor. Without one, setup starts for the order with m_hour as the
    // hours to cover.
    if (m_planId) {
        platform::reportEvent("keshika_chakanjiaoxuejihua_click", "课时卡_查看教学计划_点击");
        plans::openPlanEditor(nav, *m_planId);
        return;
    }
    platform::reportEvent("keshika_shezhijiaoxuejihua_click", "课时卡_设置教学计划_点击");
    // The plan covers the hours still pending once they are in (until then, the card's own).
    plans::openPlanSetup(nav, QString::number(m_hour), m_studentId, m_orderId);
}

void CourseCardDetailScreen::backToBeforeView()
{
    // The leaving event is reported before the base class goes back.
    platform::reportEvent("keshika_back", "课时卡_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace orders
