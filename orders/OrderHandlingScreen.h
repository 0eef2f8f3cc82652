#pragma once

// What the screens that accept or refuse one order share (the order-acceptance screen and the
// hours, visit time and plan screen): the order given by id before the screen loads, the order
// and the reward tiers asked for when it loads (either answer may come first, either removes
// the loading overlay), the student block with chat and phone, the first-visit-time choices,
// the refusal through the refusal popup, and the showing flag of the order-popup queue, which
// stays set while the screen is up or the teacher is in the chat it opened, and is cleared
// whenever the screen goes away otherwise.

#include "orders/OrdersApi.h"
#include "orders/RefusalPopup.h"
#include "orders/StudentBlock.h"
#include "orders/VisitTimeChoices.h"

#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PickerPopup.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace orders {

class OrderHandlingScreen : public shell::BaseScreen, public shell::OrderAcceptanceInputs
{
    Q_OBJECT
public:
    // Where the order and the tiers come from: the marketplace, unless a preview hands in
    // canned answers.
    struct Source
    {
        std::function<foundation::net::ApiCall(const QString &orderId,
                                               foundation::net::ApiCallback)>
            order;
        std::function<foundation::net::ApiCall(foundation::net::ApiCallback)> tiers;
        static Source marketplace();
    };

    explicit OrderHandlingScreen(QWidget *parent = nullptr);
    ~OrderHandlingScreen() override;

    void setSource(Source source) { m_source = std::move(source); }

    QString ordStr() const { return m_ordStr; }
    // `setWithOrder:`: the order id, given before the screen is pushed.
    void setWithOrder(const QString &orderId) override { m_ordStr = orderId; }

    const std::optional<RegistrationOrder> &order() const { return m_order; }
    const QList<RewardTier> &tiers() const { return m_tiers; }
    bool tiersKnown() const { return m_tiersKnown; }
    VisitTimeChoices *visitTimes() const { return m_visitTimes.get(); }
    foundation::ui::PickerPopup *picker() const { return m_picker; }
    RefusalPopup *refusalPopup() const { return m_refusal; }
    StudentBlock *studentBlock() const { return m_student; }
    bool isLoadingShown() const { return !m_loading.isNull(); }

    // The chat with the student (or the sign-in screen when signed out).
    void clickSayButton();
    // Calls the student, when the device can call.
    void clickPhoneButton();
    // "拒绝": the refusal popup.
    void clickNoSendButton();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The screen's own frame, made when it loads, under the loading overlay.
    virtual void createViews() {}
    // The order record came: build the content.
    virtual void orderArrived() = 0;
    // The reward tiers came (the floor and the look-up may change).
    virtual void tiersArrived() {}
    // A request that changes the order is in flight (true) or over (false).
    virtual void setBusy(bool busy) { Q_UNUSED(busy); }

    StudentBlock *makeStudentBlock(QWidget *parent);
    // Opens the first-visit-time picker; `confirmed` gets the text to show.
    void openVisitTimePicker(bool fresh, std::function<void(const QString &)> confirmed);
    void showLoading();
    void removeLoading();
    bool isRequestPending() const { return m_refuseCall.isPending(); }

private:
    void rejectAcceptOrder(const QString &reason);
    void closeRefusal(const char *event, const char *label);

    Source m_source;
    QString m_ordStr;
    std::optional<RegistrationOrder> m_order;
    QList<RewardTier> m_tiers;
    bool m_tiersKnown = false;
    std::unique_ptr<VisitTimeChoices> m_visitTimes;
    QPointer<foundation::ui::PickerPopup> m_picker;
    QPointer<RefusalPopup> m_refusal;
    QPointer<StudentBlock> m_student;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    foundation::net::ApiCall m_orderCall;
    foundation::net::ApiCall m_tiersCall;
    foundation::net::ApiCall m_refuseCall;
    // Yes from the moment the chat (or the sign-in screen) is pushed from here until this
    // screen shows again: going there keeps the popup queue's showing flag set.
    bool m_isBool = false;
};

}  // namespace orders
