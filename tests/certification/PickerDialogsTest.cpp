// The two popup pickers on wheels: what they show from the reference lists of the stand-in,
// and what they write into their clients.
#include "ConsultancyFixture.h"
#include "certification/IdentityFormPanel.h"
#include "certification/IdentityFormScreen.h"
#include "certification/PickerDialogs.h"
#include "foundation/ui/WheelPicker.h"
#include "platform/ui/Popup.h"

#include <QSignalSpy>

using namespace certification;
using foundation::ui::WheelPicker;

// Fixture for the two wheel pickers, reusing the consultancy fixture's dev server lists.
class PickerDialogsTest : public ConsultancyTest
{
protected:
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function that returns
    // void.
    IdentityFormScreen *openIdentityForm()
    {
        auto *form = open(new IdentityFormScreen);
        EXPECT_TRUE(kwtest::waitUntil([&] { return !form->isLoading(); }));
        settle();
        return form;
    }
    // A picker shown over a screen, its client a recorder.
    GradeSubjectPickerDialog *basicInfoPicker(QObject *owner, std::optional<GradeSubjectPick> *written,
                                              int *closed)
    {
        // The client holds the owner, a write callback that stores the pick, and a close callback
        // that counts and dismisses. written and closed must outlive the dialog.
        auto *dialog = new GradeSubjectPickerDialog;
        dialog->setBasicInfoClient({owner, [written](const GradeSubjectPick &p) { *written = p; },
                                    [closed, dialog] {
                                        ++*closed;
                                        platform::PopupPresenter::dismiss(dialog, false);
                                    }});
        return dialog;
    }
};

TEST_F(PickerDialogsTest, GradeWheelsStartFromPresetsAndPrimaryLocksTheBox)
{
    auto *form = openIdentityForm();
    struct Case
    {
        const char *stage, *subject;
        bool flag;
        const char *shownStage, *shownSubject;
        bool shownFlag, locked;
        int subjects;
    };
    // The holders are what the wheels rest on.
    const Case cases[] = {
        {"", "", false, "小学", "语文", true, true, 4},          // no presets: the first subject
        {"初中", "物理", false, "初中", "物理", false, false, 9},
        {"高中", "科学", true, "高中", "语文", true, false, 9},  // a subject the list lacks
        {"大学", "物理", false, "高中", "物理", false, false, 9}, // a stage the wheel lacks
        {"小学", "英语", false, "小学", "英语", true, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        // Sets the presets on the form that the picker presented next starts from.
        form->takeGradeSubject(c.stage, c.subject, c.flag);
        GradeSubjectPickerDialog *dialog = presentGradeSubjectPicker(form);
        settle();
        WheelPicker *wheels = dialog->pickerView();
        // kStages.value gives an empty string for a row index out of range, so a bad wheel
        // position fails the comparison instead of crashing.
        EXPECT_EQ(GradeSubjectPickerDialog::kStages.value(wheels->selectedRowInComponent(0)), c.shownStage);
        EXPECT_EQ(dialog->dataArray().value(wheels->selectedRowInComponent(1)), c.shownSubject);
        EXPECT_EQ(dialog->stageText(), c.shownStage);
        EXPECT_EQ(dialog->subjectText(), c.shownSubject);
        EXPECT_EQ(dialog->isCanTeachLastGradeStatu(), c.shownFlag);
        EXPECT_EQ(dialog->isLittleSchoolSelect(), c.locked);
        EXPECT_EQ(dialog->dataArray().size(), c.subjects);
        // Cancel dismisses the popup and leaves the form's stage label at the preset.
        click(dialog->cancelButton());
        settle();
        EXPECT_EQ(form->presentedPopup(), nullptr);
        EXPECT_EQ(form->listView()->stageLabel->text(), c.stage);
    }
}

TEST_F(PickerDialogsTest, ConfirmWithoutATurnWritesWhatTheWheelsShow)
{
    auto *form = openIdentityForm();
    struct Case
    {
        const char *stage, *subject;
    };
    const Case cases[] = {{"", ""}, {"高中", "科学"}, {"初中", "物理"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        form->takeGradeSubject(c.stage, c.subject, false);
        GradeSubjectPickerDialog *dialog = presentGradeSubjectPicker(form);
        settle();
        WheelPicker *wheels = dialog->pickerView();
        const QString shownStage = GradeSubjectPickerDialog::kStages.value(wheels->selectedRowInComponent(0));
        const QString shownSubject = dialog->dataArray().value(wheels->selectedRowInComponent(1));
        // A non-empty subject keeps the comparisons below from passing on two empty strings.
        ASSERT_FALSE(shownSubject.isEmpty());
        click(dialog->determineButton());
        settle();
        EXPECT_EQ(form->presentedPopup(), nullptr);
        EXPECT_EQ(form->listView()->stageLabel->text(), shownStage);
        EXPECT_EQ(form->listView()->subjectLabel->text(), shownSubject);
    }
    // Without presets: "小学" and its first subject, not a subject the wheel never showed.
    form->takeGradeSubject("", "", false);
    // With no presets the wheels show 小学 and 语文, and 小学 ticks the box, so confirming also sets the
    // flag on the form.
    GradeSubjectPickerDialog *plain = presentGradeSubjectPicker(form);
    settle();
    click(plain->determineButton());
    settle();
    EXPECT_EQ(form->listView()->stageLabel->text(), "小学");
    EXPECT_EQ(form->listView()->subjectLabel->text(), "语文");
    EXPECT_TRUE(form->isCanTeachLastGradeStatus());
}

TEST_F(PickerDialogsTest, ChoosingAStageMovesTheSubjectAndConfirmWritesIntoTheForm)
{
    auto *form = openIdentityForm();
    form->takeGradeSubject("初中", "物理", false);
    GradeSubjectPickerDialog *dialog = presentGradeSubjectPicker(form);
    settle();
    // At 初中 the box toggles freely.
    click(dialog->canTeacherLastGradeButton());
    EXPECT_TRUE(dialog->isCanTeachLastGradeStatu());
    click(dialog->canTeacherLastGradeButton());
    EXPECT_FALSE(dialog->isCanTeachLastGradeStatu());

    dialog->didSelectRow(0, 0);  // 小学: ticked and locked
    EXPECT_TRUE(dialog->isCanTeachLastGradeStatu());
    // While 小学 locks the box, a tap does not untick it.
    click(dialog->canTeacherLastGradeButton());
    EXPECT_TRUE(dialog->isCanTeachLastGradeStatu());
    // Returning to 初中 frees the box but keeps it ticked, and the subject resets to the new list's
    // first entry, 语文.
    dialog->didSelectRow(1, 0);  // 初中 again: free, still ticked
    EXPECT_FALSE(dialog->isLittleSchoolSelect());
    EXPECT_TRUE(dialog->isCanTeachLastGradeStatu());
    EXPECT_EQ(dialog->subjectText(), "语文");
    // Row 2 of the subject wheel (component 1) is 英语.
    dialog->didSelectRow(2, 1);
    EXPECT_EQ(dialog->subjectText(), "英语");

    click(dialog->determineButton());
    settle();
    EXPECT_EQ(form->listView()->stageLabel->text(), "初中");
    EXPECT_EQ(form->listView()->subjectLabel->text(), "英语");
    EXPECT_TRUE(form->isCanTeachLastGradeStatus());
    EXPECT_EQ(form->presentedPopup(), nullptr);
}

TEST_F(PickerDialogsTest, TheBasicInfoClientAlsoGetsTheCodesAndAGoneClientGetsNothing)
{
    // A base screen is shown first, since these dialogs are presented through PopupPresenter
    // rather than from a form.
    showStack(new shell::BaseScreen);
    struct Case { int stageRow; bool flag; const char *gradeCode; };
    // The expected grade code depends on both the stage row and the flag. For example, row 2 gives
    // "300303" when the flag is set and "300102" when it is not.
    const Case cases[] = {{2, true, "300303"}, {2, false, "300102"}, {1, true, "200303"}, {0, false, "100606"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gradeCode);
        // The owner lives on the stack for one case, so the client is alive when confirm is
        // tapped.
        QObject owner;
        std::optional<GradeSubjectPick> written;
        int closed = 0;
        auto *dialog = basicInfoPicker(&owner, &written, &closed);
        dialog->setFristGradeString(GradeSubjectPickerDialog::kStages.at(c.stageRow));
        dialog->setFristSubjectString("数学");
        dialog->setIsCanTeachLastGradeStatu(c.flag);
        platform::PopupPresenter::present(dialog, false);
        settle();
        if (c.stageRow == 0) {
            EXPECT_TRUE(dialog->isCanTeachLastGradeStatu());  // the box is ticked for 小学
        }
        click(dialog->determineButton());
        settle();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->stage, GradeSubjectPickerDialog::kStages.at(c.stageRow));
        EXPECT_EQ(written->subject, "数学");
        EXPECT_EQ(written->gradeCode, c.gradeCode);
        EXPECT_EQ(written->subjectCode, "SX");
        // The close callback ran exactly once, and it dismissed the popup itself.
        EXPECT_EQ(closed, 1);
    }

    // The client went away while the popup was up: nothing is written, the popup goes.
    std::optional<GradeSubjectPick> written;
    int closed = 0;
    // Held on the heap so it can be destroyed while the popup is still up.
    auto owner = std::make_unique<QObject>();
    auto *dialog = basicInfoPicker(owner.get(), &written, &closed);
    platform::PopupPresenter::present(dialog, false);
    settle();
    QSignalSpy closing(dialog, &GradeSubjectPickerDialog::closeRequested);
    owner.reset();
    click(dialog->determineButton());
    EXPECT_FALSE(written);
    EXPECT_EQ(closed, 0);
    // The dialog still asks to close once, even with its client gone. The client's callback never
    // ran, so the test dismisses the popup itself.
    EXPECT_EQ(closing.count(), 1);
    platform::PopupPresenter::dismiss(dialog, false);
    settle();
}

TEST_F(PickerDialogsTest, TheCityPickerWritesTheNameWithItsCode)
{
    auto *form = openIdentityForm();
    // Snapshots the form so the check after cancel can show that nothing changed.
    const QString shownBefore = form->listView()->cityLabel->text();
    const QString areaBefore = form->areaId();

    CityPickerDialog *dialog = presentCityPicker(form);
    settle();
    EXPECT_TRUE(dialog->cityArray().contains("石家庄市"));
    click(dialog->cancelButton());
    settle();
    EXPECT_EQ(form->listView()->cityLabel->text(), shownBefore);
    EXPECT_EQ(form->areaId(), areaBefore);

    // Without turning the wheel: 北京市, and its code goes with it.
    dialog = presentCityPicker(form);
    settle();
    EXPECT_EQ(dialog->cityLabel()->text(), "北京市");
    click(dialog->determineButton());
    settle();
    EXPECT_EQ(form->listView()->cityLabel->text(), "北京市");
    EXPECT_EQ(form->areaId(), "110000");
    // Only the area code is written; cityId() stays unset.
    EXPECT_FALSE(form->cityId());

    dialog = presentCityPicker(form);
    settle();
    // The row is found by name, so the test does not depend on where 石家庄市 sits in the list.
    dialog->didSelectRow(int(dialog->cityArray().indexOf("石家庄市")));
    click(dialog->determineButton());
    settle();
    EXPECT_EQ(form->listView()->cityLabel->text(), "石家庄市");
    EXPECT_EQ(form->areaId(), "130100");
    EXPECT_EQ(form->presentedPopup(), nullptr);
}
