// The introduction editor (200 characters), the teaching features (three from the list) and
// the teacher guarantees (ticked rows in their order): what they load, their limits, what they
// send and how they end.
#include "ProfileFixture.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/core/NotificationCenter.h"
#include "profile/GuaranteeRow.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "support/NetworkWait.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace profile;
using devserver::Reply;

namespace {

const QString kEditorsDetail = devserver::DevServer::path('~', "api/teacher/videvez/profile/detail/");
const QString kIntroduction = devserver::DevServer::path('~', "/api/teacher/adContent/edit/");
const QString kFeatures = devserver::DevServer::path('~', "/api/teacher/selfAssessment/edit/");
const QString kGuarantees = devserver::DevServer::path('~', "/api/teacher/teach/prtection/edit/");
// A four-byte UTF-8 sequence, so in a QString it takes two UTF-16 units. The limit must drop both
// or keep both.
const QString kEditorEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// Editors start signed in. recordIs sets what the detail request answers before an editor opens.
class EditorsWithServerTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    // The teacher record the detail request answers with from now on.
    void recordIs(const QJsonObject &record)
    {
        server.route("POST", kEditorsDetail,
                     [record](const devserver::Request &) { return Reply::envelope(record); });
    }
};

// ---- introduction

class IntroductionTest : public EditorsWithServerTest
{
protected:
    // isRequest is set before open. The helper then waits for a new detail request and for the
    // record to be handled.
    IntroductionEditorScreen *editor(bool certification = false)
    {
        auto *s = new IntroductionEditorScreen;
        s->setIsRequest(certification);
        const int before = int(server.requestsTo(kEditorsDetail).size());
        open(s);
        EXPECT_TRUE(waitForRequests(kEditorsDetail, before + 1));
        EXPECT_TRUE(kwtest::waitUntil([&] { return s->record() != nullptr; }));
        return s;
    }
    static QString counter(IntroductionEditorScreen *s) { return s->counterLabel()->text(); }
};

}  // namespace

TEST_F(IntroductionTest, LoadsTheRecordCutToTwoHundred)
{
    // 230 characters come in and 200 are kept, so the counter reads "剩余0字" and saving sends
    // exactly 200.
    recordIs({{"adContent", QString(230, QChar(u'教'))}});
    auto *s = editor();
    EXPECT_EQ(s->title(), "个人简介");
    EXPECT_EQ(lastBody(kEditorsDetail).value("msg"), "服务器正常返回");
    EXPECT_EQ(s->textView()->text(), QString(200, QChar(u'教')));
    EXPECT_EQ(counter(s), "剩余0字");
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    ASSERT_TRUE(waitForRequest(kIntroduction));
    EXPECT_EQ(lastData(kIntroduction).value("adContent").toString().size(), 200);
}

TEST_F(IntroductionTest, TypingStopsAtTwoHundredAndNeverSplitsAnEmoji)
{
    // 199 characters leave one free: "剩余1字".
    recordIs({{"adContent", QString(199, QChar(u'a'))}});
    auto *s = editor();
    EXPECT_EQ(counter(s), "剩余1字");
    s->textView()->setFocus();
    kwtest::typeText(s->textView(), "b");
    EXPECT_EQ(s->textView()->text().size(), 200);
    EXPECT_EQ(counter(s), "剩余0字");
    // At 200 typing at the end changes nothing; in the middle it drops the last character.
    s->textView()->setFocus();
    kwtest::typeText(s->textView(), "c");
    EXPECT_EQ(s->textView()->text(), QString(199, QChar(u'a')) + "b");
    QTextCursor cursor = s->textView()->textCursor();
    cursor.setPosition(0);
    s->textView()->setTextCursor(cursor);
    s->textView()->setFocus();
    kwtest::typeText(s->textView(), "z");
    // Typing "z" at position 0 inserts it and drops the last character, the "b".
    EXPECT_EQ(s->textView()->text(), "z" + QString(199, QChar(u'a')));
    // A paste past the limit keeps the first 200; an emoji across the edge goes whole.
    s->textView()->setText(QString(199, QChar(u'x')));
    s->textView()->moveCursor(QTextCursor::End);
    s->textView()->insertPlainText(kEditorEmoji + QString(50, QChar(u'y')));
    EXPECT_EQ(s->textView()->text(), QString(199, QChar(u'x')));
    EXPECT_EQ(counter(s), "剩余1字");
}

TEST_F(IntroductionTest, ProfileModeSavePostsReportsAndCloses)
{
    recordIs({{"adContent", "旧的简介"}, {"cName", "王小明"}});
    auto *s = editor();
    // An empty optional means saved never fired. The wait below polls for a value.
    std::optional<QString> reported;
    QObject::connect(s, &IntroductionEditorScreen::saved, [&](const api::TeacherRecordPtr &r) {
        reported = api::text(r->adContent);
    });
    QStringList posted;
    // This local object owns the observer, so the observation lasts only as long as this test.
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        "profile", &observer,
        [&](const platform::Notification &n) { posted << n.userInfo.value("profile").toString(); });
    s->textView()->setText("新的简介");
    // The answer is delayed 200 ms, so the second click lands while the first save is still in
    // flight.
    server.route("POST", kIntroduction,
                 [](const devserver::Request &) { return Reply::envelope(QString()).after(200); });
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    EXPECT_FALSE(s->saveButton()->isEnabled());
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    ASSERT_TRUE(kwtest::waitUntil([&] { return reported.has_value(); }));
    settle();
    // One request despite two clicks, because the first click disabled the button.
    EXPECT_EQ(server.requestsTo(kIntroduction).size(), 1);
    const QJsonObject body = lastBody(kIntroduction);
    EXPECT_EQ(body.value("code"), 30600);
    EXPECT_EQ(body.value("objId"), "TeacherAdContentRequest");
    EXPECT_EQ(body.value("data").toObject().value("adContent"), "新的简介");
    EXPECT_EQ(*reported, "新的简介");
    // The notification carries the new text under the "profile" key.
    EXPECT_EQ(posted, QStringList({"新的简介"}));
    // depth 1 means the editor has closed after the success.
    EXPECT_EQ(depth(), 1);
}

TEST_F(IntroductionTest, CertificationModeOnlyCloses)
{
    recordIs({{"adContent", ""}});
    auto *s = editor(true);
    int reported = 0;
    QObject::connect(s, &IntroductionEditorScreen::saved, [&] { ++reported; });
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        "profile", &observer, [&](const platform::Notification &) { ++posted; });
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    // In certification mode the button is disabled as well, and the screen then closes by itself.
    EXPECT_FALSE(s->saveButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 1; }));
    // No request carrying a "code" field is recorded, and neither saved nor the notification
    // fires.
    EXPECT_FALSE(lastBody(kIntroduction).contains("code"));
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(posted, 0);
}

TEST_F(IntroductionTest, FailuresKeepTheScreen)
{
    recordIs({{"adContent", "简介"}});
    auto *s = editor();
    server.route("POST", kIntroduction,
                 [](const devserver::Request &) { return Reply::failure(5001, "含有敏感词"); });
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !huds().isEmpty(); }));
    // The server's refusal text is shown as it is, while the button, screen and text stay as they
    // were.
    EXPECT_EQ(huds(), QStringList({"含有敏感词"}));
    EXPECT_TRUE(s->saveButton()->isEnabled());
    EXPECT_EQ(top(), s);
    EXPECT_EQ(s->textView()->text(), "简介");

    // Without a network nothing is sent.
    clock->advance(3000);
    platform::Reachability::setForcedOffline(true);
    const int before = int(server.requestsTo(kIntroduction).size());
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    EXPECT_EQ(huds(), QStringList({"当前网络不可用，请检查网络连接!"}));
    kwtest::spin(50);
    EXPECT_EQ(server.requestsTo(kIntroduction).size(), before);
}

// ---- teaching features

namespace {

class FeaturesTest : public EditorsWithServerTest
{
protected:
    // The tag is routed before the editor opens. finishExchanges waits until the answer has been
    // handled and the saved features are marked.
    TeachingFeaturesEditorScreen *editor(const QString &saved)
    {
        recordIs({{"tag", saved}});
        auto *s = new TeachingFeaturesEditorScreen;
        const int before = int(server.requestsTo(kEditorsDetail).size());
        open(s);
        EXPECT_TRUE(waitForRequests(kEditorsDetail, before + 1));
        // Its answer handled: the saved features are marked.
        kwtest::finishExchanges(server.requestsTo(kEditorsDetail).last().rawPath);
        return s;
    }
    // Finds a grid button by its text, or returns null when no button has that text.
    static QPushButton *button(TeachingFeaturesEditorScreen *s, const QString &name)
    {
        for (QPushButton *b : s->tagButtons())
            if (b->text() == name)
                return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(FeaturesTest, SavedFeaturesAreMarkedAndAFourthIsRefused)
{
    // The third saved feature is not in the 10-button grid and is dropped, leaving two chosen.
    auto *s = editor("耐心细致,经验丰富,不再有的特点");
    EXPECT_EQ(s->title(), "教学特点");
    ASSERT_EQ(s->tagButtons().size(), 10);
    EXPECT_EQ(s->chosen(), QStringList({"耐心细致", "经验丰富"}));
    click(button(s, "提分快"));
    EXPECT_EQ(s->chosen().size(), 3);
    click(button(s, "幽默风趣"));
    EXPECT_EQ(huds(), QStringList({"最多可3个"}));
    // A fourth pick is refused with a HUD and its button is left unchecked.
    EXPECT_FALSE(button(s, "幽默风趣")->isChecked());
    click(button(s, "耐心细致"));  // one of the three: deselected
    EXPECT_EQ(s->chosen(), QStringList({"经验丰富", "提分快"}));
}

TEST_F(FeaturesTest, SaveSendsTheGridOrderAndReportsTheRecord)
{
    auto *s = editor("");
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    // Done with nothing chosen shows "您没选哦" instead of sending.
    EXPECT_EQ(huds(), QStringList({"您没选哦"}));
    click(button(s, "经验丰富"));  // third in the grid
    click(button(s, "耐心细致"));  // first
    std::optional<QString> reported;
    QObject::connect(s, &TeachingFeaturesEditorScreen::saved,
            [&](const api::TeacherRecordPtr &r) { reported = api::text(r->tag); });
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    ASSERT_TRUE(waitForRequest(kFeatures));
    const QJsonObject body = lastBody(kFeatures);
    // The tap order was third then first, but the text is sent in grid order.
    EXPECT_EQ(body.value("data").toObject().value("selfAssessment"), "耐心细致,经验丰富");
    EXPECT_EQ(body.value("objId"), "TeacherSelfAssessmentRequest");
    EXPECT_EQ(body.value("code"), 30600);
    ASSERT_TRUE(kwtest::waitUntil([&] { return reported.has_value(); }));
    EXPECT_EQ(*reported, "耐心细致,经验丰富");
    settle();
    EXPECT_EQ(depth(), 1);
}

TEST_F(FeaturesTest, RefusedSaveKeepsTheChoice)
{
    auto *s = editor("耐心细致");
    server.route("POST", kFeatures, [](const devserver::Request &) { return Reply::failure(5001, "x"); });
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    // The HUD says "修改失败", not the server's "x". The screen, the choice and the done button
    // remain.
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("修改失败"); }));
    EXPECT_EQ(top(), s);
    EXPECT_EQ(s->chosen(), QStringList({"耐心细致"}));
    EXPECT_TRUE(s->doneButton()->isEnabled());
}

// ---- guarantees

namespace {

class GuaranteesTest : public EditorsWithServerTest
{
protected:
    // The starting protection is set before open so the rows are ticked from it.
    GuaranteesEditorScreen *editor(const QVariant &start)
    {
        auto *s = new GuaranteesEditorScreen;
        s->setProtection(start);
        return open(s);
    }
    void tapRow(GuaranteesEditorScreen *s, int row) { tap(s->row(row)); }
    // "保存" and "确定"; the text sent.
    QString save(GuaranteesEditorScreen *s)
    {
        // A save that succeeds closes the screen, which may be gone by the time an answer is
        // waited for.
        const QPointer<GuaranteesEditorScreen> guard(s);
        const int before = int(server.requestsTo(kGuarantees).size());
        click(qobject_cast<QAbstractButton *>(s->saveButton()));
        EXPECT_EQ(alerts(), QStringList({"提示|确定修改吗?"}));
        answerAlert("确定");
        EXPECT_TRUE(waitForRequests(kGuarantees, before + 1));
        EXPECT_TRUE(kwtest::waitUntil([&] { return !guard || !guard->isSaving(); }));
        // Returns the protection text of the latest request, after both the alert and the request
        // were checked.
        return lastData(kGuarantees).value("protection").toString();
    }
};

}  // namespace

TEST_F(GuaranteesTest, TickedRowsAreSentInTheirOrder)
{
    struct Case
    {
        const char *what;
        QVariant start;
        QList<int> taps;
        const char *sent;
    };
    // Rows go into the text in tap order. "0,3" with a tap on 3 sends "0". Tapping 0 twice on
    // "0,3" moves it last, "3,0". The empty start's one entry is never sent, so a tap on 4 gives
    // "4".
    const std::vector<Case> cases = {
        {"untick a starting row", "0,3", {3}, "0"},
        {"ticked in the order of the taps", QVariant(), {5, 2}, "5,2"},
        {"untick and tick again moves it last", "0,3", {0, 0}, "3,0"},
        {"an empty start is one entry that matches no row", "", {4}, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *s = editor(c.start);
        for (int row : c.taps)
            tapRow(s, row);
        // Every save is refused, so each screen stays open and is popped by hand. The clock then
        // moves past the HUD before the next case.
        server.route("POST", kGuarantees,
                     [](const devserver::Request &) { return Reply::failure(5001, "稍后再试"); });
        EXPECT_EQ(save(s), QString::fromLatin1(c.sent));
        nav->popViewController(false);
        settle();
        clock->advance(3000);
    }
}

TEST_F(GuaranteesTest, StartTicksRowsAndUnchangedIsRefused)
{
    auto *s = editor("0,3");
    EXPECT_EQ(s->title(), "教师保障");
    // Rows 0 and 3 start ticked; every other row is unticked.
    for (int i = 0; i < GuaranteesEditorScreen::kRowCount; ++i)
        EXPECT_EQ(s->row(i)->isTicked(), i == 0 || i == 3) << i;
    EXPECT_EQ(s->row(9)->text(), "如果教师无故旷课,可双倍课时费进行赔偿");
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    // Saving with nothing changed shows this alert and sends nothing.
    EXPECT_EQ(alerts(), QStringList({"提示|您尚未修改任何信息,请返回确认!"}));
    answerAlert("确定");
    // Cancelling the confirmation sends nothing.
    tapRow(s, 1);
    click(qobject_cast<QAbstractButton *>(s->saveButton()));
    // With a change made, cancelling the confirmation still sends no request.
    answerAlert("取消");
    kwtest::spin(50);
    EXPECT_TRUE(server.requestsTo(kGuarantees).isEmpty());
}

TEST_F(GuaranteesTest, SuccessTellsTheHubAndClosesARefusalSaysWhy)
{
    auto *s = editor("1");
    tapRow(s, 6);
    server.route("POST", kGuarantees,
                 [](const devserver::Request &) { return Reply::failure(5001, "保障项不存在"); });
    // "1" plus a tap on 6 gives "1,6". The refusal shows the server's text and keeps the screen.
    EXPECT_EQ(save(s), "1,6");
    EXPECT_EQ(huds(), QStringList({"保障项不存在"}));
    EXPECT_EQ(top(), s);
    // The same choice goes again, once.
    server.removeRoutes(kGuarantees);
    server.route("POST", kGuarantees,
                 [](const devserver::Request &) { return Reply::envelope(QString()); });
    int told = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        "updateTeachingGuaranteeData", &observer, [&](const platform::Notification &) { ++told; });
    EXPECT_EQ(save(s), "1,6");
    // Two requests in total: the refused one and this one.
    EXPECT_EQ(server.requestsTo(kGuarantees).size(), 2);
    EXPECT_EQ(lastBody(kGuarantees).value("objId"), "TeacherDetail");
    // Only the successful save posts the notification, once, and the screen then closes.
    EXPECT_EQ(told, 1);
    settle();
    EXPECT_EQ(depth(), 1);
}
