// The screens no other screen opens yet: the teaching address list, the introduction and labels
// screen, the picture slideshow and the older basic information screen.
#include "ProfileFixture.h"

#include "account/PhoneChangeDialog.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "profile/AddressRow.h"
#include "profile/CompleteProfilePopup.h"
#include "profile/IntroductionAndLabelsScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/LegacyBasicInfoScreen.h"
#include "profile/PictureSlideshowScreen.h"
#include "profile/TeachingAddressListScreen.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/TeachingAddressChooserScreen.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTextEdit>

using namespace profile;
using devserver::Reply;

namespace {

// Paths on the loopback marketplace that the screens below call; the tests read the recorded
// requests and install failing replies under these same paths.
const QString kAddresses = devserver::DevServer::path('~', "/api/taddress/findListByUserId/");
const QString kDeleteAddress = devserver::DevServer::path('~', "/api/taddress/deleteById/");
const QString kDetail = devserver::DevServer::path('~', "api/teacher/videvez/profile/detail/");
const QString kOtherEdit = devserver::DevServer::path('~', "/api/teacher/profile/edit");
const QString kIntroductionEdit = devserver::DevServer::path('~', "/api/teacher/adContent/edit/");

// Every test here starts signed in, so userId() is "10001" and the reference lists the screens
// read have already arrived.
class OtherScreensTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    // The teacher's addresses as the marketplace holds them: listed, and deleted, by its routes.
    void addressesAre(const QJsonArray &rows)
    {
        // The stored value is a map keyed by the signed-in user's id, so these rows are listed
        // only for that teacher, and each call replaces the previous rows.
        server.setValue("profile/addresses", QVariantMap{{userId(), rows.toVariantList()}});
    }
    TeachingAddressListScreen *addressList(bool listening)
    {
        // The third row has no "address_desc"; the first test checks that it comes out as an empty
        // string and not as a missing value.
        addressesAre({QJsonObject{{"id", 801}, {"address_desc", "万达广场3号楼"}},
                      QJsonObject{{"id", 802}, {"address_desc", "河北师范大学东门"}},
                      QJsonObject{{"id", 803}}});
        auto *s = new TeachingAddressListScreen;
        // Cleared on each call, so the second list opened in a test starts with no picks left over
        // from the first.
        picked.clear();
        // When listening is false nothing is connected to addressPicked; the first test relies on
        // this to show that the screen then stays open and stores nothing.
        if (listening)
            QObject::connect(s, &TeachingAddressListScreen::addressPicked, [this](const QString &a) { picked << a; });
        open(s);
        // Waits for the list reply to fill all three rows. EXPECT rather than ASSERT lets the
        // helper still return the screen after a timeout, so the later checks report the failure.
        EXPECT_TRUE(kwtest::waitUntil([&] { return s->model()->rowCount() == 3; }));
        return s;
    }
    void tapRow(TeachingAddressListScreen *s, int row)
    {
        // Clicks the centre of the row's visual rectangle, given in viewport coordinates. settle()
        // then ends any push or pop the tap started and runs deferred deletions.
        QTest::mouseClick(s->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          s->list()->visualRect(s->model()->index(row)).center());
        settle();
    }
    // The selected flag of each address, in model order.
    static QList<bool> marks(TeachingAddressListScreen *s)
    {
        QList<bool> out;
        for (const auto &a : s->model()->addresses())
            out << a.selected;
        return out;
    }
    QStringList picked;
};

}  // namespace

TEST_F(OtherScreensTest, AddressListPicksOneAndTellsTheListener)
{
    auto *s = addressList(false);
    EXPECT_EQ(s->title(), "地址");
    EXPECT_EQ(s->model()->addresses().at(2).text, "");  // a record without "address_desc"
    // Trace: tapping row 1 gives {false,true,false}, row 0 gives {true,false,false}, and a second
    // tap on row 0 leaves it marked. Only one row is marked at a time, and tapping the marked row
    // does not clear it.
    tapRow(s, 1);
    tapRow(s, 0);
    tapRow(s, 0);
    EXPECT_EQ(marks(s), QList<bool>({true, false, false}));
    // Nobody listens: the screen stays and nothing is stored.
    EXPECT_EQ(top(), s);
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("locationAddress").isValid());

    // A second list, pushed over the first. Because a listener is connected, tapping row 1 passes
    // its text once, stores it under "locationAddress" and takes the screen off the top.
    auto *listened = addressList(true);
    tapRow(listened, 1);
    EXPECT_EQ(picked, QStringList({"河北师范大学东门"}));
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("locationAddress").toString(),
              "河北师范大学东门");
    EXPECT_NE(top(), listened);
}

TEST_F(OtherScreensTest, AddressListEditModeDeletesAtOnce)
{
    auto *s = addressList(false);
    EXPECT_TRUE(s->addButton()->isVisible());
    click(s->editButton());
    EXPECT_TRUE(s->isEditingState());
    EXPECT_EQ(qobject_cast<QPushButton *>(s->editButton())->text(), "完成");
    EXPECT_FALSE(s->addButton()->isVisible());
    // For (true, false) the row delegate names the delete picture.
    EXPECT_EQ(AddressRowDelegate::markPicture(true, false), "删除forAddressList@3x.png");
    // The list fetches are counted before the delete, so the wait below can require exactly one
    // more: the list reloads after a successful delete.
    const int lists = int(server.requestsTo(kAddresses).size());
    tapRow(s, 0);
    // In edit mode a tap on a row deletes it at once. The body names the object "TAddressVO" and
    // carries the first row's id, 801, with the user id as text.
    ASSERT_TRUE(waitForRequest(kDeleteAddress));
    const QJsonObject body = lastBody(kDeleteAddress);
    EXPECT_EQ(body.value("objId"), "TAddressVO");
    EXPECT_EQ(body.value("data").toObject().value("id").toInt(), 801);
    EXPECT_EQ(body.value("data").toObject().value("user_id"), "10001");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("删除成功"); }));
    EXPECT_TRUE(waitForRequests(kAddresses, lists + 1));
    click(s->editButton());
    EXPECT_TRUE(s->addButton()->isVisible());

    // Failures say so: a refusal its message, a lost connection the network text.
    clock->advance(3000);
    // A dropped connection on the list route makes the refresh fail the way a lost network does,
    // which shows the network text rather than a server message.
    server.route("POST", kAddresses, [](const devserver::Request &) { return Reply::drop(); });
    s->uiRefresh();
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("网络问题，请重试"); }));
}

TEST_F(OtherScreensTest, AddressListAddKeepsThePlaceAsTheTeachersLocation)
{
    auto &defaults = platform::UserDefaults::standard();
    // Both keys are removed first, so the "0.000000" read below cannot be a value left over from
    // an earlier run.
    defaults.removeObjectForKey("mylat");
    defaults.removeObjectForKey("mylon");
    auto *s = addressList(false);
    click(s->addButton());
    settle();
    auto *chooser = dynamic_cast<TeachingAddressChooserScreen *>(top());
    ASSERT_NE(chooser, nullptr);
    // The chooser opened from the list hides its detail field; only the place and the city set
    // below go in.
    EXPECT_FALSE(chooser->searchBar()->detailField()->isVisibleTo(chooser));
    chooser->searchBar()->placeField()->setText("国贸大厦");
    chooser->setCityName("北京");
    click(chooser->confirmButton());
    // Confirming pops the chooser and returns to the list screen.
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == s; }));
    EXPECT_EQ(defaults.objectForKey("locationAddress").toString(), "国贸大厦");
    // Typed, not picked from the suggestions: no position was found, and none was stored before.
    EXPECT_EQ(defaults.objectForKey("mylat").toString(), "0.000000");
    EXPECT_EQ(defaults.objectForKey("mylon").toString(), "0.000000");
}

TEST_F(OtherScreensTest, IntroductionAndLabelsShowTheRecord)
{
    // The marketplace's record: the labels, and the introduction as last saved.
    auto introduction = std::make_shared<QString>();
    // The detail route reads the shared string on every call, so a fetch returns whatever the edit
    // route stored last. The shared_ptr keeps that string alive for both copied lambdas.
    server.route("POST", kDetail, [introduction](const devserver::Request &) {
        return Reply::envelope(QJsonObject{{"tag", "耐心细致,经验丰富"}, {"adContent", *introduction}});
    });
    // Stores the "adContent" found under the request's data, and answers with an envelope around
    // an empty string.
    server.route("POST", kIntroductionEdit, [introduction](const devserver::Request &request) {
        *introduction = request.data().toObject().value("adContent").toString();
        return Reply::envelope(QString());
    });
    auto *s = open(new IntroductionAndLabelsScreen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->record() != nullptr; }));
    settle();
    EXPECT_EQ(s->title(), "简介及标签");
    const auto labels = s->labelButtons();
    // The tag text "耐心细致,经验丰富" splits at its comma into two labels; a third label button is still
    // present, with empty text.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->text(), "耐心细致");
    EXPECT_EQ(labels[1]->text(), "经验丰富");
    EXPECT_EQ(labels[2]->text(), "");
    // With an empty introduction the label is 21 high and its row 41, which is 20 more than the
    // label.
    EXPECT_EQ(s->introductionLabel()->height(), 21);
    EXPECT_EQ(s->introductionRow()->height(), 41);
    EXPECT_TRUE(events().contains("enter_teacherIntroduct"));

    // The introduction header opens the editor; what it saves shows at once, before the screen
    // asks the marketplace again on its return.
    click(s->introductionHeaderButton());
    settle();
    auto *editor = dynamic_cast<IntroductionEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(events().contains("teacherIntroduct_edit_des"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->record() != nullptr; }));
    // Set inside the saved signal, before the editor is popped, so it captures the label text at
    // the moment of saving and not after the refetch.
    std::optional<QString> shownAtOnce;
    QObject::connect(editor, &IntroductionEditorScreen::saved,
                     [&] { shownAtOnce = s->introductionLabel()->text(); });
    editor->textView()->setText("新的简介");
    // The detail fetches are counted before saving, so the wait after the return can require one
    // more.
    const int fetches = int(server.requestsTo(kDetail).size());
    click(qobject_cast<QAbstractButton *>(editor->saveButton()));
    ASSERT_TRUE(kwtest::waitUntil([&] { return shownAtOnce.has_value(); }));
    EXPECT_EQ(*shownAtOnce, "新的简介");
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == s; }));
    // The fetch on return brings the same text back.
    ASSERT_TRUE(waitForRequests(kDetail, fetches + 1));
    // Waits for that fetch to finish; reading the label earlier could catch it between the request
    // and its reply.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    EXPECT_EQ(s->introductionLabel()->text(), "新的简介");

    click(s->labelsHeaderButton());
    settle();
    EXPECT_NE(dynamic_cast<TeachingFeaturesEditorScreen *>(top()), nullptr);
}

TEST_F(OtherScreensTest, SlideshowOpensOnItsIndex)
{
    auto *s = new PictureSlideshowScreen;
    s->setSlideTitle("教学成果");
    QVariantList entries;
    for (int i = 1; i <= 3; ++i)
        entries.append(QVariantMap{{"image_new", "$/achieve/demo" + QString::number(i) + ".jpg"},
                                   {"title", "成果" + QString::number(i)}});
    s->setDataArray(entries);
    // Set before open, so the screen opens on the second slide: its counter reads index+1 over the
    // count, "2/3".
    s->setIndex(1);
    open(s);
    ASSERT_EQ(s->pages().size(), 3);
    EXPECT_EQ(s->counters()[1]->toPlainText(), "2/3");
    EXPECT_EQ(s->captions()[1]->toPlainText(), "成果2");
    // The picture arrives asynchronously, so the test waits until it is no longer null.
    EXPECT_TRUE(kwtest::waitUntil([&] { return !s->pages()[1]->picture().isNull(); }));
    // The page is zoomed to 1.8, the screen moves away from it and comes back, and its zoom is
    // back at 1.0.
    s->pages()[1]->setZoomScale(1.8);
    s->showPage(2);
    EXPECT_EQ(s->index(), 2);
    s->showPage(1);
    EXPECT_DOUBLE_EQ(s->pages()[1]->zoomScale(), 1.0);
    // Each image click toggles whether the navigation bar is hidden.
    s->imageClick();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    s->imageClick();
    EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(OtherScreensTest, LegacyScreenChecksThePhoneAndSendsTheGradeUnchanged)
{
    QVariantMap record{{"nickname", "王老师"}, {"cName", "王小明"}, {"gender", "M"},
                       {"techRangeId", 5},   {"famous_tag", "金牌讲师"}, {"displayAddr", ""},
                       {"lectureAddr", "万达广场"}, {"grade", "100105,200303"}, {"subject", "SX"},
                       {"is_finish_class", "1"}, {"status", "01"}};
    auto *s = new LegacyBasicInfoScreen;
    // Status "01" counts as certified (see isCertified in the API tests), which locks the
    // real-name field below.
    s->setRecord(api::TeacherRecord::initWithDataDic(record));
    open(s);
    // Of the two grade codes, "200303" is the larger, so it is the one shown; its stage is 初中. The
    // subject text follows after two spaces.
    EXPECT_EQ(s->gradeLabel()->text(), "初中  数学");
    EXPECT_EQ(s->addressLabel()->text(), "万达广场");
    EXPECT_FALSE(s->cNameButton()->isVisible());  // certified: locked
    EXPECT_TRUE(s->cNameField()->isReadOnly());
    EXPECT_TRUE(s->nicknameButton()->isVisible());

    // The phone row opens the phone change popup over the screen; "取消" closes it unchanged.
    const QString phone = s->phoneLabel()->text();
    click(s->phoneButton());
    EXPECT_TRUE(events().contains("baseInfo_phone"));
    EXPECT_EQ(top(), s);
    // The QPointer becomes null once the popup is deleted, and the waits below rely on that.
    QPointer<account::PhoneChangeDialog> popup = window.findChild<account::PhoneChangeDialog *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(kwtest::waitUntil([&] { return popup->isVisible(); }));
    click(popup->cancelButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();  // the popup goes with a deferred deletion
        return popup.isNull();
    }));
    EXPECT_EQ(s->phoneLabel()->text(), phone);

    // Leaving with "123" is refused with a HUD and sends nothing.
    s->phoneLabel()->setText("123");
    s->backToBeforeView();
    EXPECT_EQ(huds(), QStringList({"请输入正确的手机号码"}));
    clock->advance(2000);
    // An empty phone number passes, and leaving saves. The grade is sent as both of the record's
    // codes, not as the one shown.
    s->phoneLabel()->setText("");
    s->backToBeforeView();
    ASSERT_TRUE(waitForRequest(kOtherEdit));
    const QJsonObject data = lastData(kOtherEdit);
    EXPECT_EQ(data.value("grade"), "100105,200303");
    EXPECT_EQ(data.value("is_finish_class"), "0");
    EXPECT_EQ(data.value("gender"), "M");
    EXPECT_EQ(data.value("priMobile"), "");
    // After the save the screen pops, leaving only the bottom screen.
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 1; }));
}

// The phone popup closes on a tap outside its box, and the controls it switched off come back;
// a tap inside the box leaves it open.
TEST_F(OtherScreensTest, LegacyScreenPhonePopupClosesOnATapOutside)
{
    QVariantMap record{{"nickname", "王老师"}, {"cName", "王小明"}, {"status", "00"}, {"techRangeId", 5}};
    auto *s = new LegacyBasicInfoScreen;
    s->setRecord(api::TeacherRecord::initWithDataDic(record));
    open(s);
    const QString phone = s->phoneLabel()->text();
    click(s->phoneButton());
    QPointer<account::PhoneChangeDialog> popup = window.findChild<account::PhoneChangeDialog *>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return popup->isVisible(); }));
    // While the popup is open the grade button and the real-name field are disabled; the second
    // half of the test checks that both come back.
    EXPECT_FALSE(s->gradeButton()->isEnabled());
    EXPECT_FALSE(s->cNameField()->isEnabled());

    // Inside the box, on a blank part of it: nothing closes.
    const QRect box = popup->box()->geometry();
    // Three pixels below the top edge of the box, which is inside it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(box.center().x(), box.top() + 3));
    settle();
    ASSERT_FALSE(popup.isNull());
    EXPECT_EQ(s->phonePopup(), popup.data());

    // Outside it: the popup goes, the controls come back, the number stays.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(box.center().x(), box.top() / 2));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return popup.isNull();
    }));
    EXPECT_EQ(s->phonePopup(), nullptr);
    EXPECT_TRUE(s->gradeButton()->isEnabled());
    EXPECT_TRUE(s->cNameField()->isEnabled());
    EXPECT_EQ(s->phoneLabel()->text(), phone);
    EXPECT_EQ(top(), s);
}

TEST_F(OtherScreensTest, LegacyScreenFieldsStopTypingAtTheirLimits)
{
    // The real name already has 16 characters, so typing one more changes nothing, while a
    // backspace still removes one and leaves 15.
    QVariantMap record{{"cName", QString(16, QChar(u'名'))}, {"status", "00"}, {"techRangeId", "1"}};
    auto *s = new LegacyBasicInfoScreen;
    s->setRecord(api::TeacherRecord::initWithDataDic(record));
    open(s);
    s->cNameField()->setFocus();
    kwtest::typeText(s->cNameField(), "多");
    EXPECT_EQ(s->cNameField()->text(), QString(16, QChar(u'名')));
    QTest::keyClick(s->cNameField(), Qt::Key_Backspace);
    EXPECT_EQ(s->cNameField()->text().size(), 15);
    s->teachingAgeField()->setFocus();
    kwtest::typeText(s->teachingAgeField(), "23");
    // After "23" is typed the field reads "12", so not every keystroke is taken.
    EXPECT_EQ(s->teachingAgeField()->text(), "12");
}

// The complete-your-profile prompt's box looks empty until it is chosen, ticked once it is.
TEST_F(OtherScreensTest, CompleteProfilePromptBoxIsEmptyUntilChosen)
{
    // Built on its own, with no window or stack.
    CompleteProfilePopup popup;
    QPushButton *box = popup.selectButton();
    ASSERT_TRUE(box->isCheckable());
    EXPECT_FALSE(box->isChecked());
    const auto centreOf = [box](QIcon::State state) {
        // Renders the icon at 20×20 with a device pixel ratio of 2.0 in the given state and
        // samples its centre pixel. Off must be white; On must differ from white and be mostly
        // opaque, with alpha above 200.
        const QImage face = box->icon().pixmap(QSize(20, 20), 2.0, QIcon::Normal, state).toImage();
        return face.pixelColor(face.width() / 2, face.height() / 2);
    };
    EXPECT_EQ(centreOf(QIcon::Off), QColor(Qt::white));
    EXPECT_NE(centreOf(QIcon::On), QColor(Qt::white));
    EXPECT_GT(centreOf(QIcon::On).alpha(), 200);
}
