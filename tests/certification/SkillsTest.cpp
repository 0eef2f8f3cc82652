// The two personal-skills screens over the stand-in's skills tree, opened from the form.
#include "ConsultancyFixture.h"

using namespace certification;

class SkillsTest : public ConsultancyTest
{
protected:
    BestSkillsScreen *openBest(ConsultancyFormScreen *form)
    {
        tap(form->row(2));
        auto *best = waitForTop<BestSkillsScreen>();
        if (best) {
            EXPECT_TRUE(kwtest::waitUntil([&] { return !best->isLoading(); }));
        }
        settle();
        return best;
    }
    void category(SkillsScreenBase *s, const QString &name) { tapName(s->mytableview1(), name); }
};

TEST_F(SkillsTest, TheTreeShowsCategoriesGroupsAndSkillsThatStandAlone)
{
    auto *form = openForm();
    auto *best = openBest(form);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->mytableview1()->names(), QStringList({"学科辅导", "升学规划", "心理辅导", "学习方法"}));
    // The first category is shown at once.
    EXPECT_EQ(best->mytableview1()->selectedRow(), 0);
    EXPECT_EQ(best->sectionTitles(), QStringList({"小学", "初中", "高中"}));

    // A group whose "children" is "" is a skill of its own, without a header.
    category(best, "学习方法");
    EXPECT_EQ(best->sectionTitles(), QStringList({"习惯养成", ""}));
    tapSkill(best, "记忆方法");
    EXPECT_EQ(chosenNames(best), QStringList({"记忆方法"}));
    EXPECT_TRUE(skillRow(best, "记忆方法")->isChosen());
}

TEST_F(SkillsTest, ChoosingKeepsTheRowsWhereTheyAreAndChipsNameTheirStage)
{
    auto *form = openForm();
    auto *best = openBest(form);
    ASSERT_TRUE(best);
    // The rows lie where they lay before the first choice and after it: quick taps land on the
    // rows they were aimed at.
    const auto rowTop = [&](int i) { return best->rows().at(i)->mapTo(best, QPoint()).y(); };
    const int firstBefore = rowTop(0);
    const int secondBefore = rowTop(1);
    EXPECT_EQ(best->headView()->height(), ChosenSkillsStrip::kHeight);
    ASSERT_EQ(best->rows().at(1)->skill().goodName, "数学");  // 小学 数学
    for (int i : {1, 4}) {
        QTest::mouseClick(best->rows().at(i), Qt::LeftButton);
        settle();
        EXPECT_EQ(rowTop(0), firstBefore);
        EXPECT_EQ(rowTop(1), secondBefore);
        EXPECT_EQ(best->headView()->height(), ChosenSkillsStrip::kHeight);
    }
    ASSERT_EQ(best->rows().at(4)->skill().goodName, "数学");  // 初中 数学
    EXPECT_EQ(chosenNames(best), QStringList({"数学", "数学"}));
    // Two skills of one name: each chip says its stage. A name the tree holds once stays as it is.
    tapSkill(best, "奥数");
    EXPECT_EQ(chipNames(best), QStringList({"小学数学", "初中数学", "奥数"}));

    click(best->rightButton());
    auto *better = waitForTop<BetterSkillsScreen>();
    ASSERT_TRUE(better);
    tapSkill(better, "生物");
    EXPECT_EQ(chipNames(better), QStringList({"生物"}));
    ASSERT_EQ(better->rows().at(9)->skill().goodName, "数学");
    QTest::mouseClick(better->rows().at(9), Qt::LeftButton);  // 高中 数学
    settle();
    EXPECT_EQ(chipNames(better), QStringList({"生物", "高中数学"}));
    click(better->rightButton());
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 2), "小学数学  初中数学  奥数  生物  高中数学");
    // What is sent keeps the names the marketplace gave.
    QStringList sent;
    for (const ChosenSkill &g : form->submission().goods)
        sent << g.goodName;
    EXPECT_EQ(sent, QStringList({"数学", "数学", "奥数", "生物", "数学"}));
}

TEST_F(SkillsTest, AtMostThreeBestAndSevenBetterAndNoSkillIsBoth)
{
    auto *form = openForm();
    auto *best = openBest(form);
    ASSERT_TRUE(best);
    category(best, "升学规划");
    for (const char *name : {"小升初", "中考志愿填报", "高考志愿填报"})
        tapSkill(best, name);
    // A fourth is refused at the limit; one of the three can still be taken back.
    tapSkill(best, "自主招生");
    EXPECT_EQ(huds(), QStringList({"最多可选择3个"}));
    EXPECT_EQ(chosenNames(best), QStringList({"小升初", "中考志愿填报", "高考志愿填报"}));
    EXPECT_FALSE(skillRow(best, "自主招生")->isChosen());
    EXPECT_EQ(chipNames(best), chosenNames(best));
    tapSkill(best, "中考志愿填报");
    EXPECT_EQ(chosenNames(best), QStringList({"小升初", "高考志愿填报"}));
    tapSkill(best, "自主招生");
    clearHuds();

    click(best->rightButton());
    auto *better = waitForTop<BetterSkillsScreen>();
    ASSERT_TRUE(better);
    EXPECT_EQ(better->headView()->titleLabel()->text(), "比较擅长的类型(最多7个)");
    // The tree comes along; nothing is asked again.
    EXPECT_EQ(server.requestsTo(cms("/auth/good/list")).size(), 1);
    category(better, "升学规划");
    EXPECT_TRUE(skillRow(better, "小升初")->isMarkHidden());
    tapSkill(better, "小升初");
    EXPECT_TRUE(better->selectArray().isEmpty());

    tapSkill(better, "中考志愿填报");
    tapSkill(better, "出国留学");
    category(better, "心理辅导");
    for (const char *name : {"学习动力", "考试焦虑", "亲子沟通", "青春期心理"})
        tapSkill(better, name);
    category(better, "学习方法");
    tapSkill(better, "预习复习");
    EXPECT_EQ(better->selectArray().size(), 7);
    tapSkill(better, "时间管理");
    EXPECT_EQ(huds(), QStringList({"最多可选择7个"}));
    EXPECT_EQ(better->selectArray().size(), 7);
    clearHuds();

    // "完成": both lists to the form, the "most" ones first.
    click(better->rightButton());
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(depth(), 3);
    QStringList levels;
    for (const auto &g : form->myPersonalGoodArray())
        levels << g.goodLevelDesc;
    EXPECT_EQ(levels, QStringList({"most", "most", "most", "better", "better", "better", "better", "better",
                                   "better", "better"}));
    EXPECT_EQ(rowValue(form, 2), "小升初  高考志愿填报  自主招生  中考志愿填报  出国留学  学习动力  考试焦虑  "
                                 "亲子沟通  青春期心理  预习复习");
    for (const char *e : {"gerenshanchang_enter", "gerenshanchang_xiayibu_click", "gerenshanchang_wancheng_click"})
        EXPECT_TRUE(events().contains(e)) << e;

    // A second round replaces the first whole.
    best = openBest(form);
    category(best, "心理辅导");
    tapSkill(best, "考试焦虑");
    click(best->rightButton());
    better = waitForTop<BetterSkillsScreen>();
    category(better, "心理辅导");
    tapSkill(better, "学习动力");
    click(better->rightButton());
    waitForTop<ConsultancyFormScreen>();
    EXPECT_EQ(rowValue(form, 2), "考试焦虑  学习动力");
}

TEST_F(SkillsTest, ChipsRemoveTheSkillTheyShowAndEmptyChoicesAreRefused)
{
    auto *form = openForm();
    auto *best = openBest(form);
    ASSERT_TRUE(best);
    click(best->rightButton());
    EXPECT_EQ(huds(), QStringList({"请选择个人最擅长"}));
    EXPECT_EQ(top(), best);
    clearHuds();

    category(best, "心理辅导");
    for (const char *name : {"学习动力", "考试焦虑", "亲子沟通"})
        tapSkill(best, name);
    ASSERT_EQ(best->headView()->chips().size(), 3);
    click(best->headView()->chips().at(1)->deleteButton());
    settle();
    EXPECT_EQ(chosenNames(best), QStringList({"学习动力", "亲子沟通"}));
    EXPECT_FALSE(skillRow(best, "考试焦虑")->isChosen());
    // The last chip now sits at position 1: its badge removes its own skill.
    click(best->headView()->chips().at(1)->deleteButton());
    settle();
    EXPECT_EQ(chosenNames(best), QStringList({"学习动力"}));
    EXPECT_EQ(chipNames(best), QStringList({"学习动力"}));

    click(best->rightButton());
    auto *better = waitForTop<BetterSkillsScreen>();
    ASSERT_TRUE(better);
    click(better->rightButton());
    EXPECT_EQ(huds(), QStringList({"请选择个人比较擅长"}));
    EXPECT_EQ(top(), better);
    clearHuds();

    // Back to the first screen and on again: the "better" choice starts afresh.
    category(better, "心理辅导");
    tapSkill(better, "考试焦虑");
    better->backToBeforeView();
    EXPECT_EQ(waitForTop<BestSkillsScreen>(), best);
    EXPECT_EQ(chosenNames(best), QStringList({"学习动力"}));
    click(best->rightButton());
    better = waitForTop<BetterSkillsScreen>();
    EXPECT_TRUE(better->selectArray().isEmpty());
    // Backing out of both hands nothing to the form.
    better->backToBeforeView();
    waitForTop<BestSkillsScreen>()->backToBeforeView();
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 2), "");
}

TEST_F(SkillsTest, ARefusedTreeLeavesBothListsEmpty)
{
    server.setValue("consultancy/skills", QString("擅长列表维护中"));
    auto *form = openForm();
    auto *best = openBest(form);
    ASSERT_TRUE(best);
    EXPECT_EQ(huds(), QStringList({"擅长列表维护中"}));
    EXPECT_EQ(best->mytableview1()->count(), 0);
    EXPECT_TRUE(best->rows().isEmpty());
}
