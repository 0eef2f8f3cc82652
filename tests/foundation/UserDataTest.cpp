/*
 * Tests the shared UI state singleton: its fresh values, how it stores and clears a lessons model,
 * how reset() clears written values, and that controller widgets are held without ownership. Both
 * tests use the same UiState::shared() instance, so anything one test writes can still be there
 * when the other runs.
 */
#include "foundation/model/UiState.h"

#include <QWidget>
#include <gtest/gtest.h>

using foundation::model::SelectedLessons;
using foundation::model::UiState;

TEST(UserData, StartsEmptyAndKeepsWhatIsWritten)
{
    // The first test expects every field unset, so it depends on nothing earlier in the process
    // having written to the shared state.
    UiState &state = UiState::shared();
    EXPECT_EQ(&state, &UiState::shared());
    EXPECT_EQ(state.nav(), nullptr);
    EXPECT_EQ(state.mydelegate(), nullptr);
    EXPECT_EQ(state.navCenter(), nullptr);
    EXPECT_TRUE(state.tokenidStr().isNull());
    EXPECT_TRUE(state.codeStr().isNull());
    EXPECT_FALSE(state.selectLessonsModel());
    EXPECT_FALSE(state.isShowBool());
    EXPECT_FALSE(state.isShowPlanBool());
    EXPECT_FALSE(state.isShowCheckVersion());
    EXPECT_FALSE(state.teacherBasicInfo());

    // The two strings fill lessonsCountStr and rewardStr in that order, as the next two checks
    // read them back.
    state.setSelectLessonsModel(std::make_shared<SelectedLessons>("06", ""));
    EXPECT_EQ(state.selectLessonsModel()->lessonsCountStr.toString(), QStringLiteral("06"));
    EXPECT_EQ(state.selectLessonsModel()->rewardStr.toString(), QString());
    // Passing nullptr clears the model, so the getter's bool test turns false again.
    state.setSelectLessonsModel(nullptr);
    EXPECT_FALSE(state.selectLessonsModel());

    state.setCodeStr(QStringLiteral("ab12"));
    state.setIsShowBool(true);
    // reset() puts written values back to their unset form: the code becomes a null string again,
    // not just an empty one.
    state.reset();
    EXPECT_TRUE(state.codeStr().isNull());
    EXPECT_FALSE(state.isShowBool());
}

TEST(UserData, ControllersAreHeldWeakly)
{
    UiState &state = UiState::shared();
    // Both widgets have no parent, so the test owns them and deletes them itself; the state only
    // observes them.
    auto *nav = new QWidget;
    auto *tabs = new QWidget;
    state.setNav(nav);
    state.setMydelegate(tabs);
    EXPECT_EQ(state.navAs<QWidget>(), nav);
    EXPECT_EQ(state.mydelegate(), tabs);
    // Deleting the nav widget must clear only the nav slot; the delegate slot still points at the
    // live widget.
    delete nav;
    EXPECT_EQ(state.nav(), nullptr);  // a closed tab never leaves a dangling controller
    EXPECT_EQ(state.mydelegate(), tabs);
    delete tabs;
}
