/*
 * Chooses how an outside sign-in ends in three tiers: answers queued ahead for the service, else
 * an action sheet when the askUser setting is on, else an immediate Allow with the first
 * configured account. Every path goes through deliverLater, so the callback always runs later via
 * runOnMain. The queue is a function-local static hash keyed by service name, which ask,
 * setNextAnswer and resetForTesting share.
 */
#include "platform/services/OutsideAuthorization.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <memory>

namespace platform {

namespace {

// Answers queued per service, first in first out, created on first use.
QHash<QString, QList<AuthorizationAnswer>> &queued()
{
    static QHash<QString, QList<AuthorizationAnswer>> answers;
    return answers;
}

void deliverLater(std::function<void(const AuthorizationAnswer &)> done,
                  const AuthorizationAnswer &answer)
{
    runOnMain([done = std::move(done), answer] {
        if (done)
            done(answer);
    });
}

}  // namespace

QStringList OutsideAuthorization::accounts(const QString &service, const QStringList &fallback)
{
    const QString list = Config::string(service + QStringLiteral("/accounts"));
    QStringList out;
    // For example, "a, ,b," gives ["a","b"]: empty pieces are skipped, and blank ones are dropped
    // after trimming.
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    // The fallback is used only when no account survives the split.
    return out.isEmpty() ? fallback : out;
}

void OutsideAuthorization::ask(const QString &service, const QString &displayName,
                               std::function<void(const AuthorizationAnswer &)> done)
{
    // operator[] inserts an empty list for an unknown service, so the reference always names a
    // list.
    QList<AuthorizationAnswer> &ahead = queued()[service];
    if (!ahead.isEmpty()) {
        // takeFirst removes the answer, so each queued answer serves one ask.
        deliverLater(std::move(done), ahead.takeFirst());
        return;
    }
    const QStringList choices = accounts(service, {});
    if (!Config::value(QStringLiteral("services/askUser"), false).toBool()) {
        AuthorizationAnswer answer;
        // value(0) gives an empty account when none is configured; the outcome stays the default
        // Allow.
        answer.account = choices.value(0);
        deliverLater(std::move(done), answer);
        return;
    }
    // The person at the window plays the outside application.
    auto *sheet = new AlertController(displayName + QStringLiteral("授权（模拟）"),
                                      QStringLiteral("选择这次授权的结果"),
                                      AlertController::ActionSheet);
    // All buttons share one callback held by shared_ptr; each press copies it into deliverLater
    // rather than consuming it.
    auto shared = std::make_shared<std::function<void(const AuthorizationAnswer &)>>(
        std::move(done));
    for (const QString &account : choices) {
        sheet->addButton(QStringLiteral("允许（%1）").arg(account), AlertController::Default,
                         [shared, account] {
                             deliverLater(*shared, {AuthorizationAnswer::Outcome::Allow, account});
                         });
    }
    // With no configured accounts the sheet still offers one Allow button, with an empty account.
    if (choices.isEmpty()) {
        sheet->addButton(QStringLiteral("允许"), AlertController::Default, [shared] {
            deliverLater(*shared, {AuthorizationAnswer::Outcome::Allow, {}});
        });
    }
    sheet->addButton(QStringLiteral("失败"), AlertController::Destructive, [shared] {
        deliverLater(*shared, {AuthorizationAnswer::Outcome::Fail, {}});
    });
    sheet->addButton(QStringLiteral("取消"), AlertController::Cancel, [shared] {
        deliverLater(*shared, {AuthorizationAnswer::Outcome::Cancel, {}});
    });
    sheet->show();
}

void OutsideAuthorization::setNextAnswer(const QString &service, const AuthorizationAnswer &answer)
{
    queued()[service].append(answer);
}

void OutsideAuthorization::resetForTesting() { queued().clear(); }

void OutsideAuthorization::returnToClient(const QUrl &url, const QString &sourceApplication)
{
    // RemoveQuery keeps the URL's query part out of the log.
    qCInfo(lcApp).noquote() << "outside application" << sourceApplication << "returns"
                            << url.toString(QUrl::RemoveQuery);
    Application::shared().openIncomingURL(url, sourceApplication);
}

QString OutsideAuthorization::nonce(int bytes)
{
    // Each byte is drawn from the system generator; hex doubles the length, so the default 8 bytes
    // give 16 characters.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

}  // namespace platform
