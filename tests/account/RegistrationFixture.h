#pragma once
// The registration and outside-account screens on the phone screens' window: helpers that tap
// rows of the area chooser, wait for a screen to come on top and read what was sent.
#include "PhoneFixture.h"

#include "account/AreaChooserScreen.h"
#include "account/AreaRow.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/Reachability.h"
#include "platform/services/OutsideAuthorization.h"

#include <QListView>

class RegistrationTestBase : public PhoneScreenTest
{
protected:
    void SetUp() override
    {
        PhoneScreenTest::SetUp();
        platform::OutsideAuthorization::resetForTesting();
        platform::Reachability::setForcedOffline(false);
    }
    void TearDown() override
    {
        platform::Reachability::setForcedOffline(false);
        PhoneScreenTest::TearDown();
    }

    // The screen on top once pushes and pops have finished, as T (nullptr when it is another).
    template <class T>
    T *top()
    {
        nav->finishTransition();
        return qobject_cast<T *>(nav->topViewController());
    }
    template <class T>
    T *waitForTop()
    {
        T *found = nullptr;
        kwtest::waitUntil([&] { return (found = top<T>()) != nullptr; });
        return found;
    }

    // Taps the row named `name` of the chooser on top.
    bool tapArea(const QString &name)
    {
        auto *chooser = top<account::AreaChooserScreen>();
        if (!chooser)
            return false;
        const auto &rows = chooser->model()->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].name != name)
                continue;
            QListView *list = chooser->tableView();
            const QModelIndex index = chooser->model()->index(i);
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(index).center());
            return true;
        }
        return false;
    }
    QStringList areaNames()
    {
        QStringList out;
        if (auto *chooser = top<account::AreaChooserScreen>())
            for (const auto &row : chooser->model()->rows())
                out << row.name;
        return out;
    }
    QList<bool> areaArrows()
    {
        QList<bool> out;
        if (auto *chooser = top<account::AreaChooserScreen>())
            for (const auto &row : chooser->model()->rows())
                out << row.showsArrow();
        return out;
    }

    // The titles of the alerts showing now, and their messages.
    QString alertTitle() const
    {
        const QStringList all = alerts();
        return all.isEmpty() ? QString() : all.last().section(QLatin1Char('|'), 0, 0);
    }
    bool loadingShown(QWidget *view) const { return foundation::ui::loadingOverlay(view) != nullptr; }
};
