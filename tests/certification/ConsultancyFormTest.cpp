// The consultancy form: its rows as the choosers fill them, the checks of "提交" in order, the
// submission's body, and what each reply does.
#include "ConsultancyFixture.h"
#include "articles/ArticleListScreen.h"
#include "certification/CertificationOverviewScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace certification;

// Its helpers post the notifications the choosers would post, so rows fill without opening any
// chooser.
class ConsultancyFormTest : public ConsultancyTest
{
protected:
    // Rows are read straight after a post with no settle between them, so the form applies these
    // posts while they are being delivered.
    static void post(const QString &name, const QVariantMap &userInfo)
    {
        platform::NotificationCenter::defaultCenter().post(name, QVariant(), userInfo);
    }
    // The fourth field is left empty, so the row shows the name; a set fourth field shows in its
    // place (compare the posts and rows in the under-review test).
    static QVariant chosen(const char *level, int id, const char *name)
    {
        return QVariant::fromValue(
            ChosenSkill{QString::fromLatin1(level), id, QString::fromUtf8(name), QString()});
    }
    // The default 104 is the agencyId the submission body is checked against.
    static void agency(qint64 id = 104) { post("agency", {{"agency", QVariant::fromValue(ServiceOrganization{id, "石家庄博学教育咨询中心"})}}); }
    // One "major" notification carries all three levels; the row joins their names with "-".
    static void level(qint64 majorId = 1, qint64 titleId = 2, qint64 rankId = 21)
    {
        post("major", {{"major", QVariant::fromValue(ProfessionalMajor{majorId, "数学"})},
                       {"title", QVariant::fromValue(ProfessionalTitle{titleId, "中级职称"})},
                       {"rank", QVariant::fromValue(ProfessionalRank{rankId, "一级教师"})}});
    }
    // Three "most" then two "better": the row shows the five names in this order, two spaces
    // apart, and the body's goods keep the same order.
    static void goods()
    {
        post("good", {{"most", QVariantList{chosen("most", 122, "数学"), chosen("most", 123, "物理"), chosen("most", 32, "考试焦虑")}},
                      {"better", QVariantList{chosen("better", 21, "小升初"), chosen("better", 411, "预习复习")}}});
    }
    static void introduction(const QString &text = "八年初中数学教学") { post("profile", {{"profile", text}}); }
    // "提交" and the HUDs it leaves once the form has settled.
    QStringList submit(ConsultancyFormScreen *form)
    {
        // A click followed by a settle, so the check's HUD has shown before it is read.
        click(form->submitButton());
        settle();
        return huds();
    }
};

TEST_F(ConsultancyFormTest, ChecksRunInOrderAndTheFirstFailureStops)
{
    auto *form = openForm();
    EXPECT_EQ(form->title(), "咨询认证");
    struct Step { std::function<void()> fill; const char *message; };
    // Each step fills one more row and expects the message for the next missing one, which fixes
    // the order: organization, level, skills, introduction.
    const Step steps[] = {
        {[] {}, "请填写服务机构"},
        {[] { agency(); }, "请填写专业级别"},
        {[] { level(); }, "请填写个人擅长"},
        {[] { goods(); }, "请填写个人简介"},
        // An introduction saved empty counts as none.
        {[] { introduction(""); }, "请填写个人简介"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message);
        s.fill();
        // Exactly one HUD per failed check, and the button is not left disabled by it.
        EXPECT_EQ(submit(form), QStringList({s.message}));
        EXPECT_TRUE(form->submitButton()->isEnabled());
        // Advances the test clock 5000 ms so this step's HUD is gone before the next one.
        clearHuds();
    }
    // Offline, the network comes first whatever the form holds.
    introduction();
    // With every row filled, offline still yields only the network message, sends nothing, and
    // logs no submit event.
    platform::Reachability::setForcedOffline(true);
    EXPECT_EQ(submit(form), QStringList({shell::BaseScreen::kNoNetworkMessage}));
    EXPECT_TRUE(server.requestsTo(cms("/auth/addsave/")).isEmpty());
    EXPECT_FALSE(events().contains("jibenziliao_tijiao_click"));
}

TEST_F(ConsultancyFormTest, ASubmissionSendsTheFourRowsAndSucceedsToTheScreenBelow)
{
    auto *form = openForm();
    agency();
    // A title or rank whose id is 0 goes as 0, without a word.
    level(1, 0, 0);
    goods();
    goods();  // a second "good" replaces the first
    introduction();
    EXPECT_EQ(rowValue(form, 0), "石家庄博学教育咨询中心");
    EXPECT_EQ(rowValue(form, 1), "数学-中级职称-一级教师");
    // The skills row shows the second "good" post's five names once, not ten.
    EXPECT_EQ(rowValue(form, 2), "数学  物理  考试焦虑  小升初  预习复习");
    EXPECT_EQ(rowValue(form, 3), "八年初中数学教学");

    server.setValue("consultancy/answerDelayMs", 300);
    click(form->submitButton());
    settle();
    // Off until the reply: a second tap sends nothing more.
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // This click lands on the disabled button; the single request counted further down shows it
    // sent nothing.
    click(form->submitButton());
    ASSERT_TRUE(waitForRequest(cms("/auth/addsave/")));
    // The stack was base, base, form; a depth of 2 means the form has been popped.
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 2; }));
    settle();
    EXPECT_EQ(server.requestsTo(cms("/auth/addsave/")).size(), 1);
    EXPECT_TRUE(huds().contains("提交成功"));
    EXPECT_TRUE(events().contains("jibenziliao_tijiao_click"));

    const QJsonObject body = lastBody(cms("/auth/addsave/"));
    EXPECT_EQ(body.value("objId"), "AuthenticationVO");
    EXPECT_EQ(body.value("fromid"), "ios");
    EXPECT_EQ(body.value("client_type"), "teacher");
    EXPECT_EQ(body.value("yid"), "device-7");
    EXPECT_FALSE(body.value("token").toString().isEmpty());
    EXPECT_TRUE(body.contains("version"));
    const QJsonObject data = body.value("data").toObject();
    EXPECT_EQ(data.value("teacherId"), userId());
    // authTypeId is always 1 here, whatever the rows hold.
    EXPECT_EQ(data.value("authTypeId"), 1);
    EXPECT_EQ(data.value("agencyId"), 104);
    EXPECT_EQ(data.value("majorId"), 1);
    EXPECT_EQ(data.value("titleId"), 0);
    EXPECT_EQ(data.value("rankId"), 0);
    EXPECT_EQ(data.value("profile"), "八年初中数学教学");
    const QJsonArray sent = data.value("goods").toArray();
    ASSERT_EQ(sent.size(), 5);
    // Each good goes as level, name and id; the first and last match the order of the posted
    // lists.
    EXPECT_EQ(sent.at(0).toObject(), (QJsonObject{{"goodLevelDesc", "most"}, {"goodName", "数学"}, {"goodId", 122}}));
    EXPECT_EQ(sent.at(4).toObject(), (QJsonObject{{"goodLevelDesc", "better"}, {"goodName", "预习复习"}, {"goodId", 411}}));
}

// Accepted, the form returns to the screen it was opened from, however deep the stack, and
// that screen knows the certification is under review from then on: the overview shows it, the
// article list's "立即完善" opens the submission read only.
TEST_F(ConsultancyFormTest, ASubmissionReturnsToItsOpenerWhichShowsItUnderReview)
{
    // Each opener builds its screen in the not-yet-certified state, and state reads what that
    // screen shows of it.
    const struct {
        const char *opener;
        std::function<platform::ViewController *()> make;
        std::function<QString(platform::ViewController *)> state;
    } openers[] = {
        {"the certification overview",
         [] {
             auto *overview = new CertificationOverviewScreen;
             // A success flag of 1 together with "not_auth" is the state in which the button reads
             // "未认证".
             overview->setIsAuthSuccess(1);
             overview->setAuthResult("not_auth");
             return overview;
         },
         [](platform::ViewController *s) {
             return static_cast<CertificationOverviewScreen *>(s)->consultancyStateButton()->text();
         }},
        {"the article list",
         [] {
             auto *list = new articles::ArticleListScreen;
             list->setAutoType("not_auth");
             return list;
         },
         [](platform::ViewController *s) {
             return static_cast<articles::ArticleListScreen *>(s)->autoType();
         }},
    };
    // Indexed by i, in the same order as openers.
    const QString before[] = {"未认证", "not_auth"};
    const QString after[] = {"认证中", "in_auth"};
    int i = 0;
    for (const auto &o : openers) {
        SCOPED_TRACE(o.opener);
        // Each round starts a fresh stack of base, opener, then form, so returning to the opener
        // leaves a depth of 2.
        showStack(new shell::BaseScreen);
        platform::ViewController *opener = o.make();
        nav->pushViewController(opener, false);
        settle();
        EXPECT_EQ(o.state(opener), before[i]);
        auto *form = open(new ConsultancyFormScreen);
        agency();
        level();
        goods();
        introduction();
        click(form->submitButton());
        ASSERT_TRUE(kwtest::waitUntil([&] {
            settle();
            return top() == opener;
        }));
        EXPECT_EQ(depth(), 2);
        EXPECT_EQ(o.state(opener), after[i]);
        ++i;
    }
}

TEST_F(ConsultancyFormTest, UnderReviewTheFormShowsWhatWasSubmittedAndOffersNoSecondSubmission)
{
    auto *form = openForm();
    agency();
    level();
    // Two "most" skills carry a fourth field and one "better" skill does not; under review the row
    // shows the two fourth fields and then the third skill's name.
    post("good", {{"most", QVariantList{QVariant::fromValue(ChosenSkill{"most", 112, "数学", "小学数学"}),
                                        QVariant::fromValue(ChosenSkill{"most", 121, "数学", "初中数学"})}},
                  {"better", QVariantList{chosen("better", 32, "考试焦虑")}}});
    introduction();
    click(form->submitButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 2; }));
    settle();
    clearHuds();

    // Opened again while under review: the submission as sent, nothing to change or send.
    const auto underReview = [&] {
        auto *again = new ConsultancyFormScreen;
        again->setAuthResult("in_auth");
        nav->pushViewController(new shell::BaseScreen, false);
        return open(again);
    };
    auto *shown = underReview();
    EXPECT_EQ(shown->headerLabel()->text(), ConsultancyFormScreen::kUnderReviewText);
    EXPECT_EQ(rowValue(shown, 0), "石家庄博学教育咨询中心");
    EXPECT_EQ(rowValue(shown, 1), "数学-中级职称-一级教师");
    // These values come from the earlier submission; after the "consultancySubmitted" key is
    // removed below, the rows come up empty, so they are stored under that key.
    EXPECT_EQ(rowValue(shown, 2), "小学数学  初中数学  考试焦虑");
    EXPECT_EQ(rowValue(shown, 3), "八年初中数学教学");
    EXPECT_EQ(shown->submitButton(), nullptr);
    // No row opens a chooser: the form stays on top.
    for (int row = 0; row < 4; ++row) {
        tap(shown->row(row));
        settle();
        EXPECT_EQ(top(), shown) << row;
    }
    // Even after the right button is pressed, a new organization posted to the form leaves its row
    // unchanged and sends nothing.
    shown->clickRightButton(nullptr);
    agency(101);
    settle();
    EXPECT_EQ(rowValue(shown, 0), "石家庄博学教育咨询中心");
    EXPECT_EQ(server.requestsTo(cms("/auth/addsave/")).size(), 1);

    // Under review with nothing submitted from this device: empty, and still nothing to send.
    platform::UserDefaults::standard().removeObjectForKey("consultancySubmitted");
    auto *empty = underReview();
    EXPECT_EQ(rowValue(empty, 0), "");
    EXPECT_EQ(rowValue(empty, 2), "");
    EXPECT_EQ(empty->submitButton(), nullptr);

    // Refused, the form is open for a new submission.
    auto *refused = new ConsultancyFormScreen;
    refused->setAuthResult("not_passed");
    open(refused);
    ASSERT_NE(refused->submitButton(), nullptr);
    EXPECT_EQ(refused->headerLabel()->text(), ConsultancyFormScreen::kHeaderText);
}

// Under review the teacher reads what was sent: a long choice of skills and a long introduction
// show whole, in as many lines as they take, and the form scrolls to their end.
TEST_F(ConsultancyFormTest, UnderReviewLongValuesShowWhole)
{
    auto *form = openForm();
    agency();
    level();
    QVariantList most;
    // Twelve copies of one long skill name make a value far wider than a row.
    for (int i = 0; i < 12; ++i)
        most << chosen("most", 200 + i, "初中数学竞赛辅导");
    post("good", {{"most", most}, {"better", QVariantList{}}});
    const QString about = QStringLiteral("从事初中数学教学八年，擅长几何与函数，注重学生思路的培养。").repeated(8);
    introduction(about);
    // Read from the open form, whose accessible name holds the whole value even when the row cuts
    // it short.
    const QString skills = rowValue(form, 2);
    click(form->submitButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 2; }));
    settle();

    auto *shown = new ConsultancyFormScreen;
    shown->setAuthResult("in_auth");
    nav->pushViewController(new shell::BaseScreen, false);
    open(shown);
    settle();
    auto *scroll = shown->findChild<QScrollArea *>("consultancyScroll");
    ASSERT_TRUE(scroll);
    const struct {
        int row;
        QString value;
    } rows[] = {{2, skills}, {3, about}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        QLabel *label = shown->row(r.row)->valueLabel();
        // Under review the label holds the full text, not an elided one.
        EXPECT_EQ(label->text(), r.value) << "no \"…\"";
        EXPECT_TRUE(label->wordWrap());
        // The label is at least as tall as its wrapped text needs at its width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line has room";
        EXPECT_GT(shown->row(r.row)->height(), foundation::style::kRowHeight);
        // Scrolled to it, the whole value is in view.
        scroll->ensureWidgetVisible(label, 0, 0);
        const QRect inView = QRect(label->mapTo(scroll->viewport(), QPoint()), label->size());
        // A label taller than the viewport cannot fit in view, so containment is checked only when
        // it fits.
        if (label->height() <= scroll->viewport()->height()) {
            EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
        }
    }
    // The scroll range plus the viewport height equals the content height, so the end of the
    // content can be reached.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(),
              scroll->widget()->height());

    // The open form keeps one line a row.
    auto *editable = openForm();
    EXPECT_EQ(editable->row(3)->height(), foundation::style::kRowHeight);
    EXPECT_FALSE(editable->row(3)->valueLabel()->wordWrap());
}

TEST_F(ConsultancyFormTest, AFailedSubmissionKeepsTheFormAndItsValues)
{
    struct Case { const char *answer; QStringList shown; };
    const Case cases[] = {
        {"refused", {"提交失败"}},   // never the reply's own "msg"
        {"garbage", {"提交失败"}},
    };
    auto *form = openForm();
    agency();
    level();
    goods();
    introduction();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        server.setValue("consultancy/answer", c.answer);
        // Counted first, so each round waits for exactly one more request.
        const qsizetype before = server.requestsTo(cms("/auth/addsave/")).size();
        click(form->submitButton());
        ASSERT_TRUE(waitForRequests(cms("/auth/addsave/"), int(before) + 1));
        // isSubmitting drops once the reply, whatever it is, has been handled.
        ASSERT_TRUE(kwtest::waitUntil([&] { return !form->isSubmitting(); }));
        settle();
        EXPECT_EQ(huds(), c.shown);
        EXPECT_EQ(top(), form);
        EXPECT_TRUE(form->submitButton()->isEnabled());
        EXPECT_EQ(rowValue(form, 0), "石家庄博学教育咨询中心");
        clearHuds();
    }
    // No answer at all: no word, the form stays as it was.
    server.stop();
    click(form->submitButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !form->isSubmitting(); }));
    settle();
    EXPECT_TRUE(huds().isEmpty());
    EXPECT_EQ(top(), form);
    EXPECT_TRUE(form->submitButton()->isEnabled());
}

TEST_F(ConsultancyFormTest, TheIntroductionComesOnlyFromASavedEdit)
{
    auto *form = openForm();
    tap(form->row(3));
    auto *editor = waitForTop<profile::IntroductionEditorScreen>();
    ASSERT_TRUE(editor);
    // Leaving by the back button hands nothing over.
    editor->backToBeforeView();
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 3), "");

    tap(form->row(3));
    editor = waitForTop<profile::IntroductionEditorScreen>();
    ASSERT_TRUE(editor);
    // Waits until the editor has loaded its record before typing into it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->record() != nullptr; }));
    editor->textView()->setText("擅长几何 📐 与函数");
    click(editor->saveButton());
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(form->row(3)->valueLabel()->text(), "擅长几何 📐 与函数");
    EXPECT_EQ(form->myProfile(), "擅长几何 📐 与函数");

    // A long one ends in "…" within the row, never on half an emoji; the whole text is sent.
    QString longText;
    // Each repetition is one Han character plus an emoji, which takes a surrogate pair: 40 × 3 =
    // 120 UTF-16 units in all.
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("数😀");
    introduction(longText);
    const QString shown = form->row(3)->valueLabel()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), longText.size());
    // The unit just before the ellipsis is not a high surrogate, so the cut never splits an
    // emoji's pair.
    EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate());
    // The shown text, without its ellipsis, is a prefix of the full text.
    EXPECT_TRUE(longText.startsWith(shown.chopped(1)));
    EXPECT_EQ(form->myProfile(), longText);
    // The row stays within the window's width.
    EXPECT_LE(form->row(3)->width(), window.width());
    // Both the form's enter event and the introduction row's click event are logged.
    for (const char *e : {"jibenziliao_enter", "jibenziliao_jiaoshijianjie_click"})
        EXPECT_TRUE(events().contains(e)) << e;
}
