#pragma once

// The detail of one course card: the first visit time, the teaching address and the student's
// phone with buttons to call and to chat, the card's teaching plan, and the state of every hour
// as a ring with a legend of four counts. Under them "提醒学生确认" reminds the student to
// confirm pending hours; when the server asks for it, a yellow bar (or a small button) reminds
// the student to continue with further hours.
//
// The hours, the student's profile and (while plans are on) the card's plan are asked again
// each time the screen comes into view, so returning from the chat or the plan shows the latest.
// The courses tab opens it for an ordinary course card:
//
//   auto *detail = new CourseCardDetailScreen;
//   detail->setCard(card, planId);   // planId: none when the tab knows no plan for the card
//   nav->pushViewController(detail, true);

#include "orders/CourseCard.h"
#include "orders/HourGrid.h"
#include "orders/HourRingChart.h"
#include "orders/HourStates.h"
#include "orders/OrdersApi.h"
#include "orders/RemindHoursPopup.h"
#include "plans/PlanLinkButton.h"

#include "shell/BaseScreen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace foundation::ui {
class LoadingOverlay;
}

namespace orders {

class LegendItem;

class CourseCardDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("MyCourseCardDetailViewController"); }

    // Where the answers come from: the marketplace, unless a preview hands in canned ones.
    struct Source
    {
        std::function<foundation::net::ApiCall(const QString &orderId,
                                               foundation::net::ApiCallback)>
            hours;
        std::function<foundation::net::ApiCall(const QString &studentId,
                                               foundation::net::ApiCallback)>
            profile;
        std::function<foundation::net::ApiCall(const QStringList &orderIds,
                                               foundation::net::ApiCallback)>
            planStates;
        std::function<foundation::net::ApiCall(const Reminder &, foundation::net::ApiCallback)>
            remind;
        static Source marketplace();
    };

    explicit CourseCardDetailScreen(QWidget *parent = nullptr);
    ~CourseCardDetailScreen() override;

    void setSource(Source source) { m_source = std::move(source); }
    // What the opener knows of the card: title, ids, the student, the card's total hours and
    // the first visit, address and phone shown until the hours arrive.
    void setCard(const CourseCard &card, const std::optional<QString> &planId);

    // What the screen holds now (tests and screen readers).
    const QString &order_id() const { return m_orderId; }
    const QString &teacherName() const { return m_teacherName; }
    const std::optional<QString> &planID() const { return m_planId; }
    int hour() const { return m_hour; }  // pending hours once the hours are in
    int totalHours() const { return m_totalHours; }
    int counts() const { return m_counts; }
    int isShowTip() const { return m_hours.continueTip; }
    const CardHours &cardHours() const { return m_hours; }
    const HourGroups &groups() const { return m_groups; }
    const std::optional<StudentProfile> &studentProfile() const { return m_profile; }
    bool isLoadingShown() const { return !m_loading.isNull(); }

    // The views of the latest build; null where a build made none.
    QLabel *doorTimeLabel() const { return m_doorTimeLabel; }
    QLabel *addressLabel() const { return m_addressLabel; }
    QLabel *phoneLabel() const { return m_phoneLabel; }
    QPushButton *callBtn() const { return m_callBtn; }
    QPushButton *talkBtn() const { return m_talkBtn; }
    plans::PlanLinkButton *planLinkButton() const { return m_planBtn; }
    QPushButton *remindConfirmBtn() const { return m_remindBtn; }
    QPushButton *remindContinuedLessonBtn() const { return m_continueBar; }
    QPushButton *smallContinueBtn() const { return m_smallContinueBtn; }
    HourRingChart *pieChart() const { return m_pieChart; }
    QLabel *centreLabel() const { return m_centreLabel; }
    QList<LegendItem *> legend() const { return m_legend; }
    HourGrid *courseView() const { return m_grid; }
    RemindHoursPopup *hoursDialog() const { return m_dialog; }
    QScrollArea *scrollView() const { return m_scroll; }

    // The controls' actions.
    void callClick();
    void talkClick();
    void click();  // the plan link
    void remindAction();
    void clickRemindContinuedLessonBtn();
    void backToBeforeView() override;

signals:
    // The hours were read and the panels built anew.
    void hoursShown();
    // A reply of the student's profile, or of the card's plan, was taken in.
    void profileAnswered();
    void planAnswered();
    // A reminder's reply (or failure) was handled.
    void reminderAnswered();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadData();
    void askHours();
    void askProfile();
    void askPlan();
    void hoursAnswered(const foundation::net::ApiResult &result);
    void createViews();
    QWidget *createInformationPanel(QWidget *parent);
    QWidget *createStatisticsPanel(QWidget *parent);
    void showPlanLook();
    void removeLoading();

    // Reminders.
    void remindStudentMakeSure();
    void createChooseCardView();
    void createAddClassAlertView();
    void sendReminder(const Reminder &reminder);
    bool partiesKnown(const Reminder &reminder);
    void confirmReminderAnswered(const foundation::net::ApiResult &result);
    void continueReminderAnswered(const foundation::net::ApiResult &result);

    // Chat.
    void openChatWithProfile();

    Source m_source;
    // From the opener.
    QString m_teacherName;
    QString m_orderId;
    QString m_teacherId;
    QString m_studentId;
    QString m_otherAvatar;
    QString m_otherAvatarNew;
    QString m_openerPhone;
    QString m_openerAddress;
    QString m_openerDoorTime;
    int m_totalHours = 0;
    std::optional<QString> m_planId;

    // From the replies.
    CardHours m_hours;
    HourGroups m_groups;
    int m_hour = 0;
    std::optional<StudentProfile> m_profile;
    bool m_chatWanted = false;

    // The hour grid's selection.
    int m_counts = 0;
    QList<CourseHour> m_courseIdArray;
    QStringList m_buttonTagArr;

    foundation::net::ApiCall m_hoursCall;
    foundation::net::ApiCall m_profileCall;
    foundation::net::ApiCall m_planCall;
    foundation::net::ApiCall m_confirmCall;
    foundation::net::ApiCall m_continueCall;

    QPointer<foundation::ui::LoadingOverlay> m_loading;
    QPointer<QPushButton> m_continueBar;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_continueRow = nullptr;  // the pale bar holding m_continueBar
    QPointer<QLabel> m_doorTimeLabel;
    QPointer<QLabel> m_addressLabel;
    QPointer<QLabel> m_phoneLabel;
    QPointer<QPushButton> m_callBtn;
    QPointer<QPushButton> m_talkBtn;
    QPointer<plans::PlanLinkButton> m_planBtn;
    QPointer<QPushButton> m_smallContinueBtn;
    QPointer<QPushButton> m_remindBtn;
    QPointer<HourRingChart> m_pieChart;
    QPointer<QLabel> m_centreLabel;
    QList<LegendItem *> m_legend;
    QPointer<HourGrid> m_grid;
    QPointer<RemindHoursPopup> m_dialog;
};

}  // namespace orders
