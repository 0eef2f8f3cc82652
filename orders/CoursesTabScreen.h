#pragma once

// The courses tab's root screen ("课程"): one list with the teacher's order messages first and
// the course cards after them, each row with its teaching-plan link while plans are on. The
// cards come page by page (pull down to refresh, reach the bottom for more); after each page of
// cards the order messages are asked again, and after them the plan states of every listed
// order, so the three answers of one load arrive in that order. Signed out, the screen shows
// "暂无课程信息" with "登录" and asks nothing; with nothing to list, an empty state whose text
// and button follow the teacher's certification.
//
// Each time it is shown it brings the custom tab bar back, records its navigation stack and
// the main tab controller for screens pushed from outside a tab, and posts "mainAppear".

#include "orders/CourseCard.h"
#include "orders/OrdersApi.h"
#include "plans/PlanLinkButton.h"

#include "foundation/ui/PagedListModel.h"
#include "platform/core/LivePointer.h"
#include "platform/ui/Hud.h"
#include "shell/BaseScreen.h"
#include "shell/TabRoot.h"

#include <QPointer>
#include <functional>
#include <optional>

class QConcatenateTablesProxyModel;
class QGridLayout;
class QListView;
class QPushButton;

namespace foundation::ui {
class ConfirmPopup;
class LoadingOverlay;
}  // namespace foundation::ui

namespace orders {

class AwaitingVisitPopup;
class CallServicePopup;
class CustomCardPopup;
class NoticePopup;
class RefusalPopup;
class ReservationPopup;
class VisitFailurePopup;
class CourseCardRowDelegate;
class OrderMessageListModel;
class OrderMessageRowDelegate;
class RowPictures;

class CoursesTabScreen : public shell::BaseScreen, public shell::TabRoot
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("MyCourseCardViewController"); }

    // Where the lists come from: the marketplace, unless a preview hands in canned answers.
    struct Source
    {
        std::function<foundation::net::ApiCall(int page, foundation::net::ApiCallback)> cards;
        std::function<foundation::net::ApiCall(foundation::net::ApiCallback)> messages;
        std::function<foundation::net::ApiCall(const QStringList &,
                                               foundation::net::ApiCallback)>
            planStates;
        std::function<int()> teacherStatus;  // "status" of the signed-in teacher
        std::function<bool()> signedIn;
        static Source marketplace();
    };

    explicit CoursesTabScreen(QWidget *parent = nullptr);
    ~CoursesTabScreen() override;

    void setSource(Source source) { m_source = std::move(source); }

    // The plan link a row shows for its order: none while plans are off; an order message
    // without a plan state and under 1 hour shows none either.
    static std::optional<plans::PlanLinkButton::Look> planLinkFor(
        bool plansOn, const PlanStates &states, const QString &orderId,
        std::optional<int> messageHours);

    // Reloads both lists from the first page.
    void refreshData();
    // Switches to the me tab, where certification starts.
    void clickOnceToVerifyButton();
    // The invitation share.
    void shareClicked();

    // --- What a tap on a row leads to (CoursesTabActions.cpp) ---------------------------------
    // The close button of every popup of the tab (and the custom card's only button).
    void closeBtn(QWidget *popup);
    // The reservation popup's "马上联系" (the contact check, the call, the acceptance screen) and
    // "残忍拒绝" (the refusal popup).
    void nowContactBtn();
    void noContactBtn();
    void createRefuseGroundsView();
    // The refusal popup's "确定" with a complete choice, and "取消".
    void tureBtn(const QString &reason);
    void noPayBtn();
    // The tips over a course card without a teacher; one tips view at a time.
    void createCourseCardTipsView();
    // The waiting-for-visit popup's close and "上门成功", and "上门失败" (the failure card).
    void closeView();
    void visitSuccessButton();
    void nopayAction();
    // The failure card's submit and cancel.
    void complainClick();
    void cancelComplainClick();
    // The prompt to tell the parent to pay or confirm, and its "知道了".
    void createWarmPromptView();
    void understoodOneBtn();
    // Where the failure card goes while the keyboard is up, for a screen of `screen` points.
    static QRect returnFrameForComplainFrame(const QSize &screen, const QRect &card);

    // The order of the popup or screen opened last from a row.
    QString orderId() const { return m_orderId; }
    ReservationPopup *reservationView() const;
    RefusalPopup *refusalView() const;
    CustomCardPopup *customCardView() const;
    CallServicePopup *courseCardTipsView() const;
    AwaitingVisitPopup *tipsView() const;
    QWidget *tapView() const { return m_tapView; }
    VisitFailurePopup *complainForTeacherView() const;
    NoticePopup *warmPromptView() const;
    foundation::ui::ConfirmPopup *tapinformationAlterView() const;

    // What the screen holds now (tests and screen readers).
    QListView *listView() const { return m_list; }
    const QList<OrderMessage> &orderMessages() const;
    const QList<CourseCard> &courseCards() const;
    const PlanStates &planStates() const { return m_planStates; }
    foundation::ui::PagedListModel<CourseCard> *cardsModel() const { return m_cards; }
    QWidget *noLoginStateView() const { return m_noLoginView; }
    QWidget *noCourseView() const { return m_noCourseView; }
    bool isLoadingShown() const { return !m_loading.isNull(); }
    // The list row (from 0, messages first) of a card or a message, and its place on screen.
    QRect visualRectOfMessage(int row) const;
    QRect visualRectOfCard(int row) const;

signals:
    // An answer of the order messages was taken in (the lists stand as they will show).
    void messagesShown();
    // An answer of the plan states was taken in, whether or not it changed them.
    void planStatesAnswered();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isSignedIn() const;
    // A sign-out: the lists, the popups of their rows and whatever was asked for them go, and
    // the signed-out state shows.
    void signedOut();
    foundation::net::ApiCall askCards(int page, foundation::net::ApiCallback done);
    void cardsLoaded(int page);
    void cardsFailed(const QString &message);
    void requestCourseMessage();
    void getTeachPlanState();
    void updateEmptyState();
    void removeLoading();
    void createNoLoginStateView();
    void createNoCourseView();
    void clickLoginButton();
    void messageTapped(int row);
    void messagePlanTapped(int row);
    void cardTapped(int row);
    void cardPlanTapped(int row);
    void openPlan(const QString &orderId, const QString &hours, const QString &studentId,
                  bool message);
    void pushHidingTabBar(platform::ViewController *screen, bool animated);
    void openReservationPopup(const OrderMessage &message);
    void openAwaitingVisitPopup(const OrderMessage &message);
    void openCustomCardPopup(const CourseCard &card);
    void pushAcceptance(const QString &orderId);
    void verifyOrderExpired();
    void rejectAcceptOrder(const QString &reason);
    void textViewShouldBeginEditing();
    void textViewShouldEndEditing();
    void removeComplainLoading();

    Source m_source;
    QListView *m_list = nullptr;
    QGridLayout *m_stack = nullptr;  // the list and the state views over it
    OrderMessageListModel *m_messages = nullptr;
    foundation::ui::PagedListModel<CourseCard> *m_cards = nullptr;
    QConcatenateTablesProxyModel *m_rows = nullptr;
    RowPictures *m_pictures = nullptr;
    OrderMessageRowDelegate *m_messageRows = nullptr;
    CourseCardRowDelegate *m_cardRows = nullptr;
    foundation::net::ApiCall m_messagesCall;
    foundation::net::ApiCall m_plansCall;
    PlanStates m_planStates;
    bool m_lastCardsAnswered = false;
    QPointer<QWidget> m_noLoginView;
    QPointer<QWidget> m_noCourseView;
    QPointer<foundation::ui::LoadingOverlay> m_loading;

    // The row actions' state.
    QString m_orderId;
    QString m_phoneStr;
    QPointer<ReservationPopup> m_reservationView;
    QPointer<RefusalPopup> m_refusalView;
    QPointer<CustomCardPopup> m_customCardView;
    QPointer<CallServicePopup> m_courseCardTipsView;
    QPointer<AwaitingVisitPopup> m_tipsView;
    QPointer<QWidget> m_tapView;
    // Its text view's last focus event reaches the event filter while the card is destroyed.
    platform::LivePointer<VisitFailurePopup> m_complainForTeacherView;
    QPointer<NoticePopup> m_warmPromptView;
    QPointer<foundation::ui::ConfirmPopup> m_tapinformationAlterView;
    QPointer<foundation::ui::LoadingOverlay> m_complainLoading;
    QRect m_tempFrameOfSelfView;
    bool m_isKeyBoradUp = false;
    foundation::net::ApiCall m_contactCall;
    foundation::net::ApiCall m_refuseCall;
    foundation::net::ApiCall m_visitCall;
    foundation::net::ApiCall m_complainCall;
};

}  // namespace orders
