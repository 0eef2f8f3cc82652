#pragma once
// The phone-verification screens on the account screens' window: a plain screen at the bottom
// of the stack, every base address on the stand-in, the transient UI state fresh, and helpers
// that read alerts, HUDs and what the stand-in received.
#include "AccountFixture.h"

#include "foundation/model/UiState.h"
#include "shell/BaseScreen.h"

#include <QJsonObject>

class PhoneScreenTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        foundation::net::BaseAddresses &a = foundation::net::BaseAddresses::shared();
        a.setWapServerAddress(server.wapUrl());
        a.setImageServerAddress(server.imageUrl());
        a.setUploadImgServerAddress(server.uploadUrl());
        foundation::model::UiState::shared().reset();
        root = new shell::BaseScreen;
        showStack(root);
    }
    void TearDown() override
    {
        foundation::model::UiState::shared().reset();
        AccountScreenTest::TearDown();
    }

    static void tap(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The message of the newest alert on the window, "" when none shows.
    QString alertMessage() const
    {
        const QStringList all = alerts();
        return all.isEmpty() ? QString() : all.last().section(QLatin1Char('|'), 1);
    }
    // The text of the newest HUD on `view` (nullptr: the window), null when none shows.
    QString hudText(QWidget *view) const
    {
        const QStringList all = huds(view);
        return all.isEmpty() ? QString() : all.last();
    }
    // Requests the stand-in received at "~" + path, oldest first.
    QList<devserver::Request> sent(const char *path) const
    {
        return server.requestsTo(devserver::DevServer::path('~', QString::fromLatin1(path)));
    }
    bool waitForRequests(const char *path, int n)
    {
        return kwtest::waitUntil([&] { return sent(path).size() >= n; });
    }
    // Events with their labels, "id|label".
    QStringList labelledEvents() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id + "|" + r.label;
        return out;
    }

    shell::BaseScreen *root = nullptr;
};
