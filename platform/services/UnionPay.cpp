/*
 * Presents a payment screen for one transaction number and turns the choice into a result string.
 * The choice comes from a button or from an answer forced by a test or by the "unionpay/result"
 * setting. A "success" goes to the payment gateway first. The plug-in screen is then dismissed
 * from its presenter, and only after that does the caller's Result run. Every started transaction
 * and its mode are appended to lists that tests read.
 */
#include "platform/services/UnionPay.h"

#include "platform/core/Config.h"
#include "platform/services/PaymentGateway.h"
#include "platform/services/ServiceJournal.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {

// The plug-in's screen: the transaction and the two choices.
class UnionPayScreen final : public ViewController
{
public:
    UnionPayScreen(const QString &tn, std::function<void(const QString &)> chosen)
        : m_chosen(std::move(chosen))
    {
        setObjectName(QStringLiteral("UnionPayScreen"));
        setStyleSheet(QStringLiteral("background: #f2f2f2;"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 80, 20, 20);
        column->setSpacing(16);
        auto *title = new QLabel(QStringLiteral("银联在线支付"), this);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #333333;"));
        auto *order = new QLabel(QStringLiteral("交易流水号 %1").arg(tn), this);
        order->setAlignment(Qt::AlignCenter);
        order->setStyleSheet(QStringLiteral("font-size: 13px; color: #888888;"));
        column->addWidget(title);
        column->addWidget(order);
        // Each button carries the answer string it hands to choose: "success" for paying, "cancel"
        // for the other.
        for (const auto &[text, answer] : {std::pair{QStringLiteral("确认支付"), QStringLiteral("success")},
                                           std::pair{QStringLiteral("取消"), QStringLiteral("cancel")}}) {
            auto *button = new QPushButton(text, this);
            button->setAccessibleName(text);
            button->setMinimumHeight(44);
            button->setStyleSheet(answer == QLatin1String("success")
                                      ? QStringLiteral("QPushButton { background: #e60012; color: white;"
                                                       " border: none; border-radius: 5px; font-size: 17px; }")
                                      : QStringLiteral("QPushButton { background: white; color: #333333;"
                                                       " border: 1px solid #cdcdcd; border-radius: 5px;"
                                                       " font-size: 17px; }"));
            // A structured binding cannot be captured by a lambda before C++20, so the answer is
            // copied into a plain variable first.
            const QString a = answer;
            connect(button, &QPushButton::clicked, this, [this, a] { choose(a); });
            column->addWidget(button);
        }
        column->addStretch();
    }

    void choose(const QString &answer)
    {
        // Makes the screen answer once: a click after a forced answer, or a second click, is
        // ignored.
        if (m_done)
            return;
        m_done = true;
        // Calls a copy, so the callable and its captures stay alive even if the call leads to this
        // screen being dismissed and destroyed.
        auto chosen = m_chosen;
        chosen(answer);
    }

private:
    std::function<void(const QString &)> m_chosen;
    bool m_done = false;
};

}  // namespace

UnionPay &UnionPay::shared()
{
    static UnionPay instance;
    return instance;
}

bool UnionPay::startPay(const QString &tn, const QString &mode, ViewController *presenter,
                        Result result)
{
    // A refused start records nothing and leaves both lists unchanged.
    if (tn.isEmpty() || !presenter)
        return false;
    ServiceJournal::record(QStringLiteral("unionpay.start"));
    m_transactions.append(tn);
    m_modes.append(mode);
    // Guarded pointer, so the deferred close can tell whether the presenter still exists.
    QPointer<ViewController> host(presenter);
    auto finish = [host, tn, result](const QString &answer) {
        auto tell = [result, answer] {
            if (result)
                result(answer);
        };
        // Dismisses only when the host is alive and still presenting something, and passes the
        // result as the dismissal's completion. Otherwise the result is delivered at once.
        auto close = [host, tell] {
            if (host && host->presentedViewController())
                host->dismissViewController(true, tell);
            else
                tell();
        };
        // Only "success" waits for the gateway report, which receives close as its continuation;
        // "fail" and "cancel" close directly.
        if (answer == QLatin1String("success"))
            PaymentGateway::report(QStringLiteral("unionpay"), tn, answer, close);
        else
            close();
    };
    auto *screen = new UnionPayScreen(tn, finish);
    presenter->presentViewController(screen, true);
    // A test-forced answer beats the setting, and an empty setting forces nothing. For example,
    // with "unionpay/result" = "fail" the screen appears, then reports "fail" and closes.
    std::optional<QString> forced = m_forced;
    const QString configured = Config::string(QStringLiteral("unionpay/result"));
    if (!forced && !configured.isEmpty())
        forced = configured;
    if (forced) {
        QPointer<ViewController> shown(screen);
        const QString answer = *forced;
        // Deferred to a later event-loop turn so the presentation happens first. Using the screen
        // as context, together with the QPointer check, drops the answer if the screen is gone.
        QTimer::singleShot(0, screen, [shown, answer] {
            if (shown)
                static_cast<UnionPayScreen *>(shown.data())->choose(answer);
        });
    }
    return true;
}

void UnionPay::resetForTesting()
{
    m_forced.reset();
    m_transactions.clear();
    m_modes.clear();
}

}  // namespace platform
