// Consultancy certification in the whole client: me tab → certification overview → the
// consultancy form, whose rows are filled one by one (the introduction written in the profile's
// editor, the organisation searched, the professional level in three steps, the skills in two)
// and submitted; back on the overview, which shows the certification under review, as does the
// next one opened from the me tab; its row opens the submission as sent, with nothing to submit
// again.
#include "JourneyFixture.h"

#include "certification/CertificationOverviewScreen.h"
#include "certification/ConsultancyFormScreen.h"
#include "certification/LevelPickerScreens.h"
#include "certification/NameList.h"
#include "certification/OrganizationSearchScreen.h"
#include "certification/SkillsScreens.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "mine/CertificationRow.h"
#include "mine/MeTabScreen.h"
#include "profile/IntroductionEditorScreen.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

using namespace journey;
using namespace certification;

class ConsultancyJourney : public Journey
{
protected:
    void tapName(NameList *list, const QString &name)
    {
        ASSERT_TRUE(kwtest::waitUntil([&] { return list->names().contains(name); }))
            << name.toStdString() << " not in " << list->names().join(',').toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(int(list->names().indexOf(name))).center());
        settle();
    }
    void tapSkill(SkillsScreenBase *s, const QString &category, const QString &name)
    {
        tapName(s->mytableview1(), category);
        for (SkillRow *row : s->rows())
            if (row->skill().goodName == name) {
                click(row);
                settle();
                return;
            }
        ADD_FAILURE() << "no skill " << name.toStdString();
    }
    mine::MeTabScreen *meTab()
    {
        QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
        settle();
        return topAs<mine::MeTabScreen>();
    }
    static QString rowValue(ConsultancyFormScreen *form, int row)
    {
        return form->row(row)->valueLabel()->accessibleName();
    }
};

TEST_F(ConsultancyJourney, OverviewToSubmittedCertification)
{
    server.setValue("mine/authResult", "not_auth");
    launchSignedIn();
    mine::MeTabScreen *me = meTab();
    ASSERT_TRUE(me);

    click(me->certificationRow());
    auto *overview = waitForTop<CertificationOverviewScreen>();
    ASSERT_TRUE(overview);
    ASSERT_EQ(overview->consultancyStateButton()->text(), "未认证");
    click(overview->consultancyRow());
    auto *form = waitForTop<ConsultancyFormScreen>();
    ASSERT_TRUE(form);
    expectBarWithBack(form, "咨询认证");

    // The introduction, written and saved in the profile's editor.
    click(form->row(3));
    auto *editor = waitForTop<profile::IntroductionEditorScreen>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->record() != nullptr; }));
    editor->textView()->setFocus();
    editor->textView()->selectAll();
    kwtest::typeText(editor->textView(), "八年初中数学教学，擅长几何");
    click(editor->saveButton());
    ASSERT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 3), "八年初中数学教学，擅长几何");

    // The organisation, found by a part of its name.
    click(form->row(0));
    auto *search = waitForTop<OrganizationSearchScreen>();
    ASSERT_TRUE(search);
    expectBarWithBack(search, "服务机构");
    type(search->textField(), "育才");
    tapName(search->myTableView(), "石家庄育才家教服务中心");
    ASSERT_EQ(waitForTop<ConsultancyFormScreen>(), form);

    // The professional level: major, title, rank.
    click(form->row(1));
    auto *majors = waitForTop<MajorPickerScreen>();
    ASSERT_TRUE(majors);
    expectBarWithBack(majors, "专业级别");
    tapName(majors->myTableView(), "数学");
    auto *titles = waitForTop<TitlePickerScreen>();
    ASSERT_TRUE(titles);
    tapName(titles->myTableView(), "中级职称");
    auto *ranks = waitForTop<RankPickerScreen>();
    ASSERT_TRUE(ranks);
    tapName(ranks->myTableView(), "一级教师");
    ASSERT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 1), "数学-中级职称-一级教师");

    // The skills: best at, then good at.
    click(form->row(2));
    auto *best = waitForTop<BestSkillsScreen>();
    ASSERT_TRUE(best);
    expectBarWithBack(best, "个人擅长");
    tapSkill(best, "学科辅导", "奥数");
    tapSkill(best, "升学规划", "中考志愿填报");
    click(best->rightButton());
    auto *better = waitForTop<BetterSkillsScreen>();
    ASSERT_TRUE(better);
    tapSkill(better, "心理辅导", "考试焦虑");
    click(better->rightButton());
    ASSERT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 2), "奥数  中考志愿填报  考试焦虑");

    // Submitted: back on the overview it was opened from, which shows the certification under
    // review.
    const auto submissions = devserver::DevServer::path('*', "/auth/addsave/");
    click(form->submitButton());
    ASSERT_EQ(waitForTop<CertificationOverviewScreen>(), overview);
    EXPECT_TRUE(showsMessage("提交成功"));
    EXPECT_EQ(overview->consultancyStateButton()->text(), "认证中");
    EXPECT_EQ(stack()->count(), 2) << "the me tab, then the overview";
    const QJsonObject data = server.requestsTo(submissions).last().jsonObject().value("data").toObject();
    EXPECT_EQ(data.value("agencyId"), 105);
    EXPECT_EQ(data.value("majorId"), 1);
    EXPECT_EQ(data.value("titleId"), 2);
    EXPECT_EQ(data.value("rankId"), 21);
    EXPECT_EQ(data.value("goods").toArray().size(), 3);
    EXPECT_EQ(data.value("profile"), "八年初中数学教学，擅长几何");

    // Back on the me tab, the next overview shows it under review as the marketplace says, once
    // the tab has read it again (until then the tab shows the states it read before).
    tapBack(overview);
    ASSERT_EQ(top(), me);
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->authType() == "in_auth"; }));
    click(me->certificationRow());
    CertificationOverviewScreen *next = waitForTop<CertificationOverviewScreen>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->consultancyStateButton()->text(), "认证中");

    // Under review, the row opens what was submitted, with no second submission on offer.
    click(next->consultancyRow());
    auto *submitted = waitForTop<ConsultancyFormScreen>();
    ASSERT_TRUE(submitted);
    expectBarWithBack(submitted, "咨询认证");
    EXPECT_EQ(rowValue(submitted, 0), "石家庄育才家教服务中心");
    EXPECT_EQ(rowValue(submitted, 1), "数学-中级职称-一级教师");
    EXPECT_EQ(rowValue(submitted, 2), "奥数  中考志愿填报  考试焦虑");
    EXPECT_EQ(rowValue(submitted, 3), "八年初中数学教学，擅长几何");
    EXPECT_EQ(submitted->submitButton(), nullptr);
    QWidget *right = submitted->navigationController()->navigationBar()->rightItem();
    EXPECT_TRUE(!right || !right->isVisible());
    click(submitted->row(2));
    settle();
    EXPECT_EQ(top(), submitted);
    EXPECT_EQ(server.requestsTo(submissions).size(), 1);
}
