// The application delegate's part in the order popups: its hooks hand over to the queue.
#include "foundation/core/DefaultsKeys.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/OrderPopupQueue.h"

namespace shell {

// Built on the first call and kept from then on. The lambda reads m_nPull each time the queue
// calls it, so the queue sees the value set at that moment rather than the one at creation.
OrderPopupQueue *AppDelegate::orderPopups()
{
    if (!m_orderPopups)
        m_orderPopups = new OrderPopupQueue([this] { return m_nPull; }, this);
    return m_orderPopups;
}

void AppDelegate::resetPopDataNoty()
{
    orderPopups()->resetPopDataNoty();
}

void AppDelegate::updateMessagePopData(const platform::Notification &notification)
{
    Q_UNUSED(notification);
    qCInfo(lcApp) << "=====updateMessagePopData=====";
    // Only a signed-in session sets 13 as m_nPull, so the loadData() just below reads 13 through
    // the callback given in orderPopups().
    if (platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin)) {
        m_nPull = 13;
        loadData();
    }
}

void AppDelegate::loadData()
{
    orderPopups()->loadData();
}

void AppDelegate::multiThread()
{
    orderPopups()->multiThread();
}

}  // namespace shell
