#pragma once
// The consultancy certification screens against the loopback marketplace: the certification
// API ("*") pointed at the stand-in, the demo teacher signed in, and the form at the top of a
// stack of two plain screens (as the me tab and the overview hold it).
#include "CertificationFixture.h"
#include "certification/ConsultancyFormScreen.h"
#include "certification/LevelPickerScreens.h"
#include "certification/NameList.h"
#include "certification/OrganizationSearchScreen.h"
#include "certification/SkillsScreens.h"
#include "foundation/ui/Kit.h"
#include "platform/core/NotificationCenter.h"

#include <QLabel>
#include <QPushButton>

class ConsultancyTest : public CertificationTest
{
protected:
    void SetUp() override
    {
        CertificationTest::SetUp();
        foundation::net::BaseAddresses::shared().setCmsServerAddress(server.cmsUrl());
        signInDemo();
    }

    static QString cms(const char *path) { return devserver::DevServer::path('*', path); }

    // The form over two plain screens, as it stands in the client.
    certification::ConsultancyFormScreen *openForm()
    {
        showStack(new shell::BaseScreen);
        nav->pushViewController(new shell::BaseScreen, false);
        return open(new certification::ConsultancyFormScreen);
    }
    template <class T> T *waitForTop()
    {
        T *found = nullptr;
        kwtest::waitUntil([&] {
            settle();
            found = qobject_cast<T *>(top());
            return found != nullptr;
        });
        return found;
    }
    // A row's whole value (the row itself may show it cut short).
    static QString rowValue(certification::ConsultancyFormScreen *form, int row)
    {
        return form->row(row)->valueLabel()->accessibleName();
    }
    // A tap on a row of a name list, where the row is drawn.
    void tapName(certification::NameList *list, int row)
    {
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(row).center());
        settle();
    }
    void tapName(certification::NameList *list, const QString &name)
    {
        const int row = int(list->names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString() << " not in " << list->names().join(',').toStdString();
        tapName(list, row);
    }
    // The skill row showing `name` (the first one when two share it).
    static certification::SkillRow *skillRow(certification::SkillsScreenBase *s, const QString &name)
    {
        for (auto *row : s->rows())
            if (row->skill().goodName == name)
                return row;
        return nullptr;
    }
    void tapSkill(certification::SkillsScreenBase *s, const QString &name)
    {
        auto *row = skillRow(s, name);
        ASSERT_TRUE(row) << name.toStdString();
        tap(row);
        settle();
    }
    static QStringList chosenNames(const certification::SkillsScreenBase *s)
    {
        QStringList out;
        for (const auto &c : s->selectArray())
            out << c.goodName;
        return out;
    }
    static QStringList chipNames(const certification::SkillsScreenBase *s)
    {
        QStringList out;
        for (auto *chip : s->headView()->chips())
            out << chip->titileButton()->text();
        return out;
    }
    // Lets the HUDs of a step go, so that the next step's messages stand alone.
    void clearHuds()
    {
        clock->advance(5000);
        settle();
    }

    // Stand-in lists of a test.
    void setList(const char *key, const QJsonArray &list) { server.setValue(key, list.toVariantList()); }
};
