// The basic information editor: what it shows, the editors it opens and what comes back, the
// checks on leaving, the saved body and the replies.
#include "ProfileFixture.h"

#include "FakeCertificationScreens.h"
#include "foundation/ui/Kit.h"
#include "profile/BasicInfoEditorScreen.h"
#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "profile/editors/GenderPopup.h"
#include "profile/editors/TeachingAddressChooserScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace profile;
using devserver::Reply;
using foundation::ui::kit::ValueRow;

namespace {

// Tests BasicInfoEditorScreen after a demo sign-in. Each test builds a screen from a raw record
// map, pushes it, then taps rows, answers the editors they open, or calls backToBeforeView. It
// then reads the row labels, the HUD messages and the requests the dev server saw at kEdit.
// leave() is the shared path to a save: it triggers back, waits for exactly one new request to
// kEdit and for saving to end, then returns that request's data object. fullRecord passes every
// check made on leaving, so each test changes or removes only the keys it is about.
const QString kEdit = devserver::DevServer::path('~', "/api/teacher/profile/edit");

// Raw record keys as the server names them; the body uses partly different names, for example
// techRangeId here becomes tech_range_id there.
QVariantMap fullRecord()
{
    // displayAddr is empty here, so the address row and the saved displayAddr both fall back to
    // lectureAddr ("万达广场"); a non-empty displayAddr is shown instead.
    return {{"nickname", "王老师"},      {"cName", "王小明"},
            {"gender", "男"},            {"techRangeId", 8},
            {"famous_tag", "市级骨干教师"}, {"displayAddr", ""},
            {"lectureAddr", "万达广场"},   {"grade", "200102,200303"},
            {"subject", "SX"},           {"is_finish_class", "1"},
            {"status", "00"}};
}

// Signs in the demo account in SetUp, which is what puts kDemoAccount in the phone row and in the
// body's priMobile.
class BasicInfoTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    // The record goes through TeacherRecord::initWithDataDic just as the app's data would; the
    // screen is returned already pushed and on top.
    BasicInfoEditorScreen *editor(const QVariantMap &record)
    {
        auto *screen = new BasicInfoEditorScreen;
        screen->setRecord(api::TeacherRecord::initWithDataDic(record));
        return open(screen);
    }
    static QString value(BasicInfoEditorScreen *s, int row)
    {
        return s->row(row)->valueLabel()->text();
    }
    // The arrow is taken to be the row's last QLabel child; isVisibleTo asks whether it would show
    // relative to the row, whether or not the window is visible.
    static bool arrow(BasicInfoEditorScreen *s, int row)
    {
        const auto labels = s->row(row)->findChildren<QLabel *>();
        return labels.last()->isVisibleTo(s->row(row));
    }
    // settle() lets a pushed editor or popup finish appearing before the caller inspects top() or
    // genderPopup().
    void tapRow(BasicInfoEditorScreen *s, int row)
    {
        tap(s->row(row));
        settle();
    }
    // Leaves the screen and waits for the save's answer. An accepted save closes the screen,
    // which is then deleted: it is watched through a guard.
    QJsonObject leave(BasicInfoEditorScreen *s)
    {
        // Counting first makes the wait target one request more than now, so the helper also works
        // when a test saves several times on the same screen.
        const int before = int(server.requestsTo(kEdit).size());
        QPointer<BasicInfoEditorScreen> screen(s);
        s->backToBeforeView();
        EXPECT_TRUE(waitForRequests(kEdit, before + 1));
        // Returns as soon as the guarded screen is deleted (an accepted save) or reports it is no
        // longer saving (a refused or failed one).
        EXPECT_TRUE(kwtest::waitUntil([&] { return !screen || !screen->isSaving(); }));
        settle();
        // Reads the data part of the last body; the outer envelope is read separately with
        // lastBody.
        return lastData(kEdit);
    }
};

}  // namespace

TEST_F(BasicInfoTest, RowsShowTheRecord)
{
    auto *s = editor(fullRecord());
    EXPECT_EQ(s->title(), "基本资料");
    // Expected values in row-index order; the phone row shows the signed-in account rather than a
    // record field, and "8" is the integer techRangeId rendered as text.
    const QStringList values = {"王老师", "男", "王小明", "8", "市级骨干教师", devserver::kDemoAccount,
                                "万达广场", "初中  数学"};
    for (int i = 0; i < BasicInfoEditorScreen::RowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(value(s, i), values[i]);
    }
    EXPECT_TRUE(arrow(s, BasicInfoEditorScreen::Phone));  // it opens the phone change popup
    EXPECT_TRUE(arrow(s, BasicInfoEditorScreen::Gender));
    // An unknown grade code gives no stage: only the subject shows, after two blanks.
    QVariantMap odd = fullRecord();
    odd.insert("grade", "7,8,9");
    // A non-empty displayAddr takes the address row instead of lectureAddr.
    odd.insert("displayAddr", "石家庄市长安区");
    auto *other = editor(odd);
    EXPECT_EQ(value(other, BasicInfoEditorScreen::GradeSubject), "  数学");
    EXPECT_EQ(value(other, BasicInfoEditorScreen::Address), "石家庄市长安区");
}

TEST_F(BasicInfoTest, RowArrowIsAPictureWithAGapBeforeTheValue)
{
    // The arrow is the 7 by 13 picture, 15 points in from the row's right edge and about 18
    // from its top, and the value ends 10 points before it.
    auto *s = editor(fullRecord());
    settle();
    for (int i : {int(BasicInfoEditorScreen::FormOfAddress), int(BasicInfoEditorScreen::Address)}) {
        SCOPED_TRACE(i);
        auto *row = s->row(i);
        // The arrow is found by its object name, so the test fails loudly if the row stops naming
        // it.
        auto *arrowView = row->findChild<QLabel *>(QStringLiteral("rowArrow"));
        ASSERT_TRUE(arrowView);
        ASSERT_TRUE(arrowView->isVisibleTo(row));
        EXPECT_FALSE(arrowView->pixmap().isNull());
        EXPECT_TRUE(arrowView->text().isEmpty());
        const QRect arrowBox(arrowView->mapTo(row, QPoint(0, 0)), arrowView->size());
        EXPECT_EQ(arrowBox.size(), QSize(7, 13));
        // QRect::right() is left + width - 1, hence the +1 to get the distance from the row's
        // right edge.
        EXPECT_EQ(row->width() - (arrowBox.right() + 1), 15);
        EXPECT_NEAR(arrowBox.top(), 18, 1);
        const QLabel *valueView = row->valueLabel();
        // Mapping x = width gives the first column past the value label, so the gap below is
        // measured edge to edge.
        const int valueEnd = valueView->mapTo(row, QPoint(valueView->width(), 0)).x();
        EXPECT_EQ(arrowBox.left() - valueEnd, 10);
    }
}

TEST_F(BasicInfoTest, WithoutARecordLeavingSendsNothing)
{
    // Opened without setRecord: rows are blank and leaving skips all checks and the save.
    auto *s = open(new BasicInfoEditorScreen);
    EXPECT_EQ(value(s, BasicInfoEditorScreen::FormOfAddress), "");
    s->backToBeforeView();
    settle();
    // Depth 1 means the screen popped and only the root is left.
    EXPECT_EQ(depth(), 1);
    // Gives a late request time to arrive before asserting that none came.
    kwtest::spin(50);
    EXPECT_TRUE(server.requestsTo(kEdit).isEmpty());
}

TEST_F(BasicInfoTest, ChecksOnLeavingInTheirOrder)
{
    struct Case
    {
        const char *missing;
        const char *message;
    };
    // Each case drops one key from an otherwise complete record, so only that key's check fails;
    // exactly its message is expected as the only HUD, and the screen stays on top.
    const Case cases[] = {
        {"nickname", "昵称不能为空"}, {"gender", "请选择性别"},   {"cName", "姓名不能为空"},
        {"techRangeId", "请填写教龄"}, {"famous_tag", "请选择名师标签"}, {"grade", "请选择年级"},
        {"lectureAddr", "请输入地址"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        clock->advance(2000);
        QVariantMap record = fullRecord();
        record.remove(QString::fromLatin1(c.missing));
        auto *s = editor(record);
        s->backToBeforeView();
        settle();
        EXPECT_EQ(huds(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(top(), s);
    }
    kwtest::spin(50);
    EXPECT_TRUE(server.requestsTo(kEdit).isEmpty());
}

TEST_F(BasicInfoTest, CertifiedTeacherRowsAreLockedAndNeedNoLockedValue)
{
    QVariantMap record = fullRecord();
    // A status of 1 makes the screen treat the teacher as certified.
    record.insert("status", 1);
    record.remove("cName");  // certification's value, missing: not the teacher's to fix here
    auto *s = editor(record);
    // These four rows show no arrow, and tapping them pushes nothing and opens no gender popup.
    for (int row : {BasicInfoEditorScreen::Gender, BasicInfoEditorScreen::FullName,
                    BasicInfoEditorScreen::TeachingAge, BasicInfoEditorScreen::GradeSubject}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(arrow(s, row));
        tapRow(s, row);
        EXPECT_EQ(top(), s);
        EXPECT_EQ(s->genderPopup(), nullptr);
    }
    // The form-of-address row still opens its editor for a certified teacher.
    tapRow(s, BasicInfoEditorScreen::FormOfAddress);
    EXPECT_NE(dynamic_cast<FormOfAddressEditorScreen *>(top()), nullptr);
    // Popped without confirming, so the record is unchanged when the save goes out.
    nav->popViewController(false);
    settle();
    QSignalSpy saved(s, &BasicInfoEditorScreen::saved);
    const QJsonObject data = leave(s);
    // The missing full name does not stop the save; it is sent as an empty string and saved still
    // fires once.
    EXPECT_EQ(data.value("cName"), "");
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(BasicInfoTest, UnchangedSaveSendsTheRecordAndClosesBeforeTheReload)
{
    QVariantMap record = fullRecord();
    // "不限" is sent as gender code "U"; the edits test shows "女" sent as "F".
    record.insert("gender", "不限");
    auto *s = editor(record);
    bool poppedFirst = false;
    // Records at the moment saved fires whether the screen is already off the top, proving the pop
    // comes before the signal.
    QObject::connect(s, &BasicInfoEditorScreen::saved, [&] { poppedFirst = top() != s; });
    const QJsonObject data = leave(s);
    const QJsonObject envelope = lastBody(kEdit);
    EXPECT_EQ(envelope.value("objId"), "TeacherProfileEditRequest");
    EXPECT_EQ(envelope.value("yid"), "device-7");
    EXPECT_EQ(data.value("gender"), "U");
    // The record's grade "200102,200303" leaves only its last code, "200303", in the body.
    EXPECT_EQ(data.value("grade"), "200303");
    EXPECT_EQ(data.value("subject"), "SX");
    EXPECT_EQ(data.value("is_finish_class"), "1");
    // Empty displayAddr is replaced by lectureAddr in the body too.
    EXPECT_EQ(data.value("displayAddr"), "万达广场");
    EXPECT_EQ(data.value("tech_range_id"), "8");
    EXPECT_EQ(data.value("nickname"), "王老师");
    EXPECT_EQ(data.value("priMobile"), devserver::kDemoAccount);
    EXPECT_EQ(data.value("userId"), "10001");
    // With no birth date and no stored position, birthdate is null and both coordinates are 0.
    EXPECT_TRUE(data.value("birthdate").isNull());
    EXPECT_EQ(data.value("latitude").toDouble(), 0);
    EXPECT_EQ(data.value("longitude").toDouble(), 0);
    EXPECT_TRUE(poppedFirst);
    EXPECT_EQ(depth(), 1);
}

TEST_F(BasicInfoTest, EditsComeBackIntoTheRowsAndTheBody)
{
    auto *s = editor(fullRecord());

    tapRow(s, BasicInfoEditorScreen::FormOfAddress);
    auto *address = dynamic_cast<FormOfAddressEditorScreen *>(top());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->textField()->text(), "王老师");
    address->textField()->setText("小王老师");
    click(address->confirmButton());
    settle();
    EXPECT_EQ(value(s, BasicInfoEditorScreen::FormOfAddress), "小王老师");

    tapRow(s, BasicInfoEditorScreen::Gender);
    ASSERT_NE(s->genderPopup(), nullptr);
    click(s->genderPopup()->womanButton());
    settle();
    EXPECT_EQ(value(s, BasicInfoEditorScreen::Gender), "女");
    EXPECT_EQ(s->genderPopup(), nullptr);

    tapRow(s, BasicInfoEditorScreen::FamousLabel);
    auto *labels = dynamic_cast<FamousLabelChooserScreen *>(top());
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->buttonStr(), "市级骨干教师");
    labels->customField()->setText("金牌教练");
    click(labels->confirmButton());
    settle();
    EXPECT_EQ(value(s, BasicInfoEditorScreen::FamousLabel), "金牌教练");

    // The address chooser's place and detail run together; its position is the one saved: with
    // no suggestion picked, the position stored before.
    auto &defaults = platform::UserDefaults::standard();
    // Stored as strings under mylat and mylon; with no search suggestion picked, the chooser saves
    // this position, and the body later carries 38.0486 and 114.5495.
    defaults.setObject(QStringLiteral("38.048600"), "mylat");
    defaults.setObject(QStringLiteral("114.549500"), "mylon");
    tapRow(s, BasicInfoEditorScreen::Address);
    auto *chooser = dynamic_cast<TeachingAddressChooserScreen *>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->searchBar()->placeField()->text(), "万达广场");
    chooser->searchBar()->detailField()->setText("3号楼");
    click(chooser->confirmButton());
    // The return to the editor is waited for rather than assumed after a single settle.
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == s; }));
    settle();
    EXPECT_EQ(value(s, BasicInfoEditorScreen::Address), "万达广场3号楼");
    // Removed again so later tests start with no stored position.
    defaults.removeObjectForKey("mylat");
    defaults.removeObjectForKey("mylon");

    tapRow(s, BasicInfoEditorScreen::GradeSubject);
    // The grade chooser here is the fake, which records its preselection and lets the test answer
    // it.
    ASSERT_NE(FakeGradeChooser::last, nullptr);
    // The preselection comes from the record: its grade codes give "初中", subject "SX" gives "数学",
    // and is_finish_class "1" sets the graduating-class flag.
    EXPECT_EQ(FakeGradeChooser::last->preselection.grade, "初中");
    EXPECT_EQ(FakeGradeChooser::last->preselection.subject, "数学");
    EXPECT_TRUE(FakeGradeChooser::last->preselection.canTeachGraduatingClass);
    // Choosing "高中" and "数学" without the graduating class gives grade "300102" and is_finish_class
    // "0" in the body below.
    FakeGradeChooser::last->choose({"高中", "数学", false});
    settle();
    EXPECT_EQ(value(s, BasicInfoEditorScreen::GradeSubject), "高中  数学");

    const QJsonObject data = leave(s);
    EXPECT_EQ(data.value("nickname"), "小王老师");
    EXPECT_EQ(data.value("gender"), "F");
    EXPECT_EQ(data.value("famous_tag"), "金牌教练");
    EXPECT_EQ(data.value("displayAddr"), "万达广场3号楼");
    EXPECT_DOUBLE_EQ(data.value("latitude").toDouble(), 38.0486);
    EXPECT_DOUBLE_EQ(data.value("longitude").toDouble(), 114.5495);
    EXPECT_EQ(data.value("grade"), "300102");
    EXPECT_EQ(data.value("subject"), "SX");
    EXPECT_EQ(data.value("is_finish_class"), "0");
}

// An accepted save says what became of the teacher's changes as the screen goes; a save that
// changed nothing says nothing. (A new contact number: the profile journey.)
TEST_F(BasicInfoTest, AnAcceptedSaveSaysWhetherItChangedSomething)
{
    // Each case opens a fresh screen; only the second changes a value before leaving.
    const struct {
        const char *what;
        QString newFormOfAddress;  // empty: nothing changed
        QStringList said;
    } saves[] = {
        {"nothing changed", "", {}},
        {"a new form of address", "小王老师", {"修改成功"}},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.what);
        auto *s = editor(fullRecord());
        if (!save.newFormOfAddress.isEmpty()) {
            tapRow(s, BasicInfoEditorScreen::FormOfAddress);
            auto *address = dynamic_cast<FormOfAddressEditorScreen *>(top());
            ASSERT_NE(address, nullptr);
            address->textField()->setText(save.newFormOfAddress);
            click(address->confirmButton());
            settle();
        }
        // An accepted save deletes the screen, so it is watched through a QPointer.
        QPointer<BasicInfoEditorScreen> guard(s);
        leave(s);
        // Waits until the screen is deleted or off the top, so the HUD list is read after the
        // close.
        ASSERT_TRUE(kwtest::waitUntil([&] { return guard.isNull() || top() != s; }));
        EXPECT_EQ(huds(), save.said);
        // Hides every HUD left on the active window so the next case's huds() starts empty.
        for (auto *h : activeWindow->findChildren<platform::Hud *>())
            h->hide(false);
    }
}

TEST_F(BasicInfoTest, GraduatingClassChoiceGivesItsCode)
{
    auto *s = editor(fullRecord());
    tapRow(s, BasicInfoEditorScreen::GradeSubject);
    ASSERT_NE(FakeGradeChooser::last, nullptr);
    // With the graduating class chosen, the same stage and subject give grade "300303" instead of
    // "300102".
    FakeGradeChooser::last->choose({"高中", "数学", true});
    settle();
    EXPECT_EQ(leave(s).value("grade"), "300303");
}

TEST_F(BasicInfoTest, RefusalsAndFailuresKeepTheEdits)
{
    struct Case
    {
        const char *what;
        Reply reply;
    };
    // Each reply must count as a failure: a code sent as text, a failure reply, a non-JSON body
    // and a dropped connection.
    const std::vector<Case> cases = {
        {"code as text", Reply::json(QJsonObject{{"code", "2001"}, {"msg", "ok"}})},
        {"refused", Reply::failure(5001, "昵称不合法")},
        {"not JSON", Reply::text("<html>")},
        {"connection dropped", Reply::drop()},
    };
    // One screen serves every case; leave() counts requests afresh each time.
    auto *s = editor(fullRecord());
    QSignalSpy saved(s, &BasicInfoEditorScreen::saved);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clock->advance(2000);
        // Replaces the kEdit handler for this case; the lambda keeps its own copy of the reply.
        server.route("POST", kEdit, [reply = c.reply](const devserver::Request &) { return reply; });
        leave(s);
        EXPECT_EQ(huds(), QStringList({"修改失败"}));
        EXPECT_EQ(top(), s);
        // The gender row still reads "男" after the body was built with its code.
        EXPECT_EQ(value(s, BasicInfoEditorScreen::Gender), "男");  // not turned into its code
    }
    EXPECT_EQ(saved.size(), 0);
    // A second back while a save is on its way sends nothing more.
    server.route("POST", kEdit, [](const devserver::Request &) { return Reply::envelope().after(300); });
    const int before = int(server.requestsTo(kEdit).size());
    s->backToBeforeView();
    s->backToBeforeView();
    ASSERT_TRUE(waitForRequests(kEdit, before + 1));
    // While the save is pending, the back item is disabled.
    EXPECT_FALSE(s->navigationItem()->leftBarItem()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return saved.size() == 1; }));
    // Exactly one request came from the two backs.
    EXPECT_EQ(server.requestsTo(kEdit).size(), before + 1);
}
