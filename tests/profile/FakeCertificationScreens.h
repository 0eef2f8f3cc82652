#pragma once
// Stand-ins for the certification screens that profile screens open by name: they record what
// they were given and let a test answer.
#include "profile/ProfileUi.h"
#include "shell/BaseScreen.h"
#include "support/ScopedScreen.h"

#include <QPointer>

class FakeGradeChooser : public shell::BaseScreen, public profile::GradeSubjectChooser
{
public:
    FakeGradeChooser() { last = this; }
    void setPreselection(const Choice &choice) override { preselection = choice; }
    void setOnChosen(std::function<void(const Choice &)> chosen) override { m_chosen = std::move(chosen); }
    void choose(const Choice &choice)
    {
        m_chosen(choice);
        backToBeforeView();
    }

    Choice preselection;
    static inline QPointer<FakeGradeChooser> last;

private:
    std::function<void(const Choice &)> m_chosen;
};

class FakeLastStep : public shell::BaseScreen
{
};

// The two stand-ins in place of the certification screens for as long as a test lives.
struct FakeCertificationScreens
{
    kwtest::ScopedScreen chooser{QString::fromLatin1(profile::kGradeSubjectChooserClass),
                                 [] { return new FakeGradeChooser; }, kwtest::ScopedScreen::Replace};
    kwtest::ScopedScreen lastStep{QString::fromLatin1(profile::kIdentityLastStepClass),
                                  [] { return new FakeLastStep; }, kwtest::ScopedScreen::Replace};
};
