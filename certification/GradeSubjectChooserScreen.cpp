/*
 * Implements the "所授课程" screen, where a teacher picks a school stage in one grid, a subject in a
 * second grid, and whether they can take the graduating class. The choices live in three fields:
 * setPreselection may seed them, initData fills in defaults and builds each stage's subject list,
 * and the grid callbacks and the check box update them while the screen is shown. "保存" checks the
 * stage and then the subject, passes the three values once to the callback set through
 * setOnChosen, and pops the screen.
 */
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/CertificationApi.h"

#include "certification/ChoiceGrid.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"
#include "shell/ScreenFactory.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

const QString kPrimary = QStringLiteral("小学");
const QString kJunior = QStringLiteral("初中");
const QString kSenior = QStringLiteral("高中");

}  // namespace

GradeSubjectChooserScreen::GradeSubjectChooserScreen(QWidget *parent) : BaseScreen(parent) {}

// This only takes effect when called before viewDidLoad, since initData and initUI read these
// fields once.
void GradeSubjectChooserScreen::setPreselection(const Choice &choice)
{
    m_selectGrade = choice.grade;
    m_selectSubject = choice.subject;
    m_canTeachLastGrade = choice.canTeachGraduatingClass;
}

// A null callback still leaves m_block set, so a save with no callback only pops the screen.
void GradeSubjectChooserScreen::setOnChosen(std::function<void(const Choice &)> chosen)
{
    m_block = [chosen = std::move(chosen)](const QString &grade, const QString &subject, bool can) {
        if (chosen)
            chosen(Choice{grade, subject, can});
    };
}

// Any text that is neither 小学 nor 初中, including an empty one, gets the senior list.
QStringList GradeSubjectChooserScreen::subjectsOf(const QString &stage) const
{
    if (stage == kPrimary)
        return m_primary;
    if (stage == kJunior)
        return m_junior;
    return m_senior;
}

void GradeSubjectChooserScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    profile::setScreenTitle(this, QStringLiteral("所授课程"));
    initData();
    initUI();
}

void GradeSubjectChooserScreen::initData()
{
    // With no stage preset the screen starts on 小学 with the graduating class ticked; with no
    // subject preset it starts on 数学.
    if (m_selectGrade.isEmpty()) {
        m_selectGrade = kPrimary;
        m_canTeachLastGrade = true;
    }
    if (m_selectSubject.isEmpty())
        m_selectSubject = QStringLiteral("数学");
    const QList<api::GradeGroup> list = api::gradeGroups();
    // The distinct names of each stage's grade groups, in the order the list first names them.
    QStringList *byStage[] = {&m_primary, &m_junior, &m_senior};
    // Stage index 0 to 2 maps to the code's first digit "1" to "3". For example, entries "100105
    // 语文" and "100606 语文" put 语文 into m_primary once.
    for (int stage = 0; stage < 3; ++stage) {
        const QString digit = QString::number(stage + 1);
        for (const api::GradeGroup &group : list) {
            if (group.gradeType.startsWith(digit) && !byStage[stage]->contains(group.subjectName))
                byStage[stage]->append(group.subjectName);
        }
    }
}

void GradeSubjectChooserScreen::initUI()
{
    m_save = setRightButton(QStringLiteral("保存"), style::white());
    connect(m_save, &QPushButton::clicked, this, [this] { buttonAction(); });

    // Screen width less the 10-point margins on each side.
    const int width = platform::Device::screenSizePoints().width() - 20;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    // The grids lay their choices out at the width they have when made: fixed sizes.
    m_stages = new ChoiceGrid(QStringLiteral("年级"), this);
    m_stages->setFixedSize(width, 100);
    column->addWidget(m_stages, 0, Qt::AlignLeft);
    m_stages->setTitles({kPrimary, kJunior, kSenior});
    m_stages->setSelectTitle(m_selectGrade);
    m_stages->setOnChosen([this](const QString &stage) { stageChosen(stage); });
    // createView comes after the titles, the selection and the callback are set, because the grid
    // builds its choices from them at that moment.
    m_stages->createView();

    m_subjects = new ChoiceGrid(QStringLiteral("课程"), this);
    m_subjects->setFixedSize(width, 250);
    column->addWidget(m_subjects, 0, Qt::AlignLeft);
    m_subjects->setTitles(subjectsOf(m_selectGrade));
    m_subjects->setSelectTitle(m_selectSubject);
    m_subjects->setOnChosen([this](const QString &subject) { m_selectSubject = subject; });
    m_subjects->createView();

    m_box = kit::button(QStringLiteral("可带毕业班"), kit::ButtonRole::Check, this);
    m_box->setFixedSize(width / 2, 40);
    column->addSpacing(20);
    column->addWidget(m_box, 0, Qt::AlignLeft);
    column->addStretch(1);
    // 14-point text on 320-point-wide screens, 15 otherwise.
    m_box->setFont(style::systemFont(platform::Device::screenSizePoints().width() == 320 ? 14 : 15));
    m_box->setCheckable(true);
    m_box->setIconSize(QSize(20, 20));
    connect(m_box, &QPushButton::clicked, this, [this] {
        // Primary teachers always take the graduating class: the box does not change there.
        if (m_selectGrade != kPrimary)
            m_canTeachLastGrade = !m_canTeachLastGrade;
        // On 小学 the button has toggled itself as a checkable button, and showBox sets it back to
        // ticked.
        showBox();
    });
    showBox();
}

void GradeSubjectChooserScreen::showBox()
{
    // Under 小学 the box shows ticked whatever the flag holds.
    const bool ticked = m_selectGrade == kPrimary || m_canTeachLastGrade;
    m_box->setChecked(ticked);
    m_box->setIcon(platform::Images::icon(ticked ? QStringLiteral("复选框.png") : QStringLiteral("复选框2.png")));
}

void GradeSubjectChooserScreen::stageChosen(const QString &stage)
{
    m_selectGrade = stage;
    // The previous subject name is kept and offered as the selection in the new stage's grid.
    m_subjects->setTitles(subjectsOf(stage));
    m_subjects->setSelectTitle(m_selectSubject);
    m_subjects->createView();
    showBox();
}

void GradeSubjectChooserScreen::buttonAction()
{
    // A first save that passes both checks sets m_done, so further taps do nothing. A save that
    // fails a check leaves m_done clear, so the user can retry.
    if (m_done)
        return;
    if (m_selectGrade.isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("请选择年级"));
        return;
    }
    if (m_selectSubject.isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("请选择科目"));
        return;
    }
    // Set before the callback and the pop, so a tap arriving during either is ignored.
    m_done = true;
    if (m_block)
        m_block(m_selectGrade, m_selectSubject, m_canTeachLastGrade);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// Registers the class under the name given.
KW_REGISTER_CLASS(GradeSubjectChooserScreen, "KWSelectGradeProjectViewController")

}  // namespace certification
