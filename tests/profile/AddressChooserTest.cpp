// The teaching address chooser against the map search stand-in: the city it searches in, the
// suggestions per edit, geocoding of a chosen suggestion, and what "确定" hands back.
#include "ProfileFixture.h"

#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/SuggestionList.h"
#include "profile/editors/TeachingAddressChooserScreen.h"

#include <QListView>
#include <QPushButton>

using namespace profile;
using devserver::Reply;

namespace {

struct Handed
{
    TeachingAddressChooserScreen::Place place;
    QString placeText;
    QString detailText;
};

class AddressChooserTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    TeachingAddressChooserScreen *chooser(const QString &big = {}, const QString &little = {})
    {
        auto *screen = new TeachingAddressChooserScreen;
        screen->setBigString(big);
        screen->setLittleString(little);
        handed.clear();
        screen->setOnConfirmed([this](const TeachingAddressChooserScreen::Place &p,
                                      const QString &place, const QString &detail) {
            handed.append({p, place, detail});
        });
        return open(screen);
    }
    QList<devserver::Request> searches() const { return server.requestsTo("/map/suggestion"); }
    QList<devserver::Request> geocodes() const { return server.requestsTo("/map/geocode"); }
    QStringList shown(TeachingAddressChooserScreen *s) const
    {
        QStringList out;
        for (const Suggestion &x : s->suggestions()->suggestions())
            out << x.name + "/" + x.city + x.district;
        return out;
    }

    QList<Handed> handed;
};

}  // namespace

TEST_F(AddressChooserTest, SearchCityFallsBackToShijiazhuang)
{
    // The demo teacher's area (a Beijing district) is not a city of the cached list.
    auto *s = chooser();
    EXPECT_EQ(s->title(), "上课地点");
    EXPECT_EQ(s->returnCityName(), "石家庄");
    s->setCityName("北京市");
    EXPECT_EQ(s->returnCityName(), "北京市");
    foundation::model::SessionManager::shared().setUserInfoValue("area_id", "130100");
    s->setCityName({});
    EXPECT_EQ(s->returnCityName(), "石家庄市");
}

TEST_F(AddressChooserTest, StartingTexts)
{
    auto *first = chooser();
    EXPECT_EQ(first->searchBar()->placeField()->text(), "");
    EXPECT_EQ(first->searchBar()->placeField()->placeholderText(), "请输入小区或街道大厦名称");
    EXPECT_EQ(first->searchBar()->detailField()->placeholderText(), "请输入详细地址：如楼栋门牌号等");
    platform::UserDefaults::standard().setObject(QStringLiteral("北国商城"), "locationAddress");
    EXPECT_EQ(chooser()->searchBar()->placeField()->text(), "北国商城");
    auto *given = chooser("万达广场", "3号楼");
    EXPECT_EQ(given->searchBar()->placeField()->text(), "万达广场");
    EXPECT_EQ(given->searchBar()->detailField()->text(), "3号楼");
}

TEST_F(AddressChooserTest, EachEditSearchesAndAPickedSuggestionIsGeocoded)
{
    auto *s = chooser();
    QLineEdit *place = s->searchBar()->placeField();
    place->setFocus();
    settle();
    EXPECT_TRUE(s->suggestionList()->isVisible());
    place->setFocus();
    kwtest::typeText(place, "万达");
    ASSERT_TRUE(waitForRequests("/map/suggestion", 2));
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->suggestions()->rowCount() == 3; }));
    EXPECT_EQ(shown(s), QStringList({"万达广场/石家庄市长安区", "万达公寓/石家庄市长安区",
                                     "裕华万达广场/石家庄市裕华区"}));
    EXPECT_EQ(searches().last().query.queryItemValue("city", QUrl::FullyDecoded), "石家庄");
    EXPECT_EQ(searches().last().query.queryItemValue("keyword", QUrl::FullyDecoded), "万达");

    // Clearing searches nothing and keeps the last suggestions.
    const int before = int(searches().size());
    place->selectAll();
    QTest::keyClick(place, Qt::Key_Backspace);
    kwtest::spin(100);
    EXPECT_EQ(searches().size(), before);
    EXPECT_EQ(s->suggestions()->rowCount(), 3);

    // A tap on a suggestion fills the field without a search, hides the list, geocodes.
    const QRect row = s->suggestionList()->visualRect(s->suggestions()->index(2));
    QTest::mousePress(s->suggestionList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    settle();
    EXPECT_EQ(place->text(), "裕华万达广场");
    EXPECT_FALSE(s->suggestionList()->isVisible());
    ASSERT_TRUE(waitForRequests("/map/geocode", 1));
    EXPECT_EQ(searches().size(), before);
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->place().latitude > 38.0; }));

    s->searchBar()->detailField()->setFocus();

    kwtest::typeText(s->searchBar()->detailField(), "东门");
    click(s->confirmButton());
    click(s->confirmButton());  // once only
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].placeText, "裕华万达广场");
    EXPECT_EQ(handed[0].detailText, "东门");
    EXPECT_EQ(handed[0].place.address, "东门裕华万达广场");
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, 38.0148);
    EXPECT_DOUBLE_EQ(handed[0].place.longitude, 114.5321);
    EXPECT_EQ(geocodes().size(), 1);  // the place was found already
}

TEST_F(AddressChooserTest, ATypedPlaceGoesBackAsTypedWithTheLastPositionFound)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("38.500000"), "mylat");
    defaults.setObject(QStringLiteral("114.500000"), "mylon");
    // Places the map search knows and places it does not: "确定" hands each back at once, as
    // typed, with the stored position; nothing is looked up and nothing refused.
    for (const QString &typed : {QStringLiteral("北国商城1号门"), QStringLiteral("不存在的小区")}) {
        SCOPED_TRACE(typed.toStdString());
        auto *s = chooser(typed, QStringLiteral("3单元"));
        click(s->confirmButton());
        settle();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0].placeText, typed);
        EXPECT_EQ(handed[0].detailText, "3单元");
        EXPECT_EQ(handed[0].place.address, "3单元" + typed);
        EXPECT_DOUBLE_EQ(handed[0].place.latitude, 38.5);
        EXPECT_DOUBLE_EQ(handed[0].place.longitude, 114.5);
        EXPECT_TRUE(huds().isEmpty());
        EXPECT_NE(top(), s);
    }
    EXPECT_TRUE(geocodes().isEmpty());

    // A suggestion found, then the text changed by hand: the position found last goes back.
    auto *s = chooser();
    QLineEdit *place = s->searchBar()->placeField();
    place->setFocus();
    kwtest::typeText(place, "万达");
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->suggestions()->rowCount() == 3; }));
    const QRect row = s->suggestionList()->visualRect(s->suggestions()->index(2));
    QTest::mousePress(s->suggestionList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    settle();
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->place().latitude != 38.5; }));
    const double found = s->place().latitude;
    place->setText(QStringLiteral("万达广场西侧"));
    click(s->confirmButton());
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].placeText, "万达广场西侧");
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, found);
    EXPECT_EQ(geocodes().size(), 1);

    // An empty place goes back as it is, with no stored position: 0, 0.
    defaults.removeObjectForKey("mylat");
    defaults.removeObjectForKey("mylon");
    auto *empty = chooser();
    click(empty->confirmButton());
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].placeText, "");
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, 0);
    EXPECT_DOUBLE_EQ(handed[0].place.longitude, 0);
}

TEST_F(AddressChooserTest, ConfirmWaitsForTheChosenPlacesPosition)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("38.500000"), "mylat");
    defaults.setObject(QStringLiteral("114.500000"), "mylon");
    // The map search answers the chosen place late; "确定" is tapped before the answer.
    const auto chooseLate = [&](TeachingAddressChooserScreen *s, int row) {
        QLineEdit *place = s->searchBar()->placeField();
        place->setFocus();
        kwtest::typeText(place, "万达");
        ASSERT_TRUE(kwtest::waitUntil([&] { return s->suggestions()->rowCount() == 3; }));
        const QRect at = s->suggestionList()->visualRect(s->suggestions()->index(row));
        QTest::mousePress(s->suggestionList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          at.center());
        settle();
    };
    server.setValue("map/delays", QVariantMap{{"裕华万达广场", 300}});

    // Found: the place goes back with its own position, once, after the answer.
    auto *s = chooser();
    chooseLate(s, 2);
    click(s->confirmButton());
    click(s->confirmButton());
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(huds().contains(QStringLiteral("正在查找该地点的位置...")));
    EXPECT_FALSE(s->confirmButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !handed.isEmpty(); }));
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].placeText, "裕华万达广场");
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, 38.0148);
    EXPECT_DOUBLE_EQ(handed[0].place.longitude, 114.5321);
    EXPECT_NE(top(), s);

    // Not found: the teacher is told and may confirm the place as typed, with the position
    // known before.
    server.route("GET", "/map/geocode", [](const devserver::Request &) {
        return Reply::json(QJsonObject{{"error", 4}}).after(300);
    });
    s = chooser();
    chooseLate(s, 0);
    click(s->confirmButton());
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(QStringLiteral("未找到该地点的位置")); }));
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(top(), s);
    EXPECT_TRUE(s->confirmButton()->isEnabled());
    click(s->confirmButton());
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].placeText, "万达广场");
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, 38.5);
}

TEST_F(AddressChooserTest, StoredPlaceKeepsItsStoredPosition)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("勒泰中心"), "locationAddress");
    defaults.setObject(QStringLiteral("38.500000"), "mylat");
    defaults.setObject(QStringLiteral("114.500000"), "mylon");
    auto *s = chooser();
    s->setIsHideLittleString(true);
    click(s->confirmButton());
    settle();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_DOUBLE_EQ(handed[0].place.latitude, 38.5);
    EXPECT_DOUBLE_EQ(handed[0].place.longitude, 114.5);
    EXPECT_TRUE(geocodes().isEmpty());
}

TEST_F(AddressChooserTest, OlderAnswersAndUnequalListsAreHandledSafely)
{
    auto *s = chooser();
    QLineEdit *place = s->searchBar()->placeField();
    place->setFocus();
    // The answer to "万" is held back until after the answer to "万达".
    server.setValue("map/delays", QVariantMap{{"万", 400}});
    place->setFocus();
    kwtest::typeText(place, "万达");
    ASSERT_TRUE(waitForRequests("/map/suggestion", 2));
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->suggestions()->rowCount() == 3; }));
    kwtest::spin(700);  // the answer to "万" comes meanwhile, and must change nothing
    EXPECT_EQ(s->suggestions()->rowCount(), 3);  // the answer to "万达", not to "万"

    // Lists of unequal lengths: only the entries that have all three parts show.
    server.route("GET", "/map/suggestion", [](const devserver::Request &) {
        return Reply::json(QJsonObject{{"error", 0},
                                       {"keys", QJsonArray{"甲", "乙", "丙"}},
                                       {"cities", QJsonArray{"石家庄市", "石家庄市"}},
                                       {"districts", QJsonArray{"长安区", "桥西区", "新华区"}}});
    });
    place->setFocus();
    kwtest::typeText(place, "x");
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->suggestions()->rowCount() == 2; }));
    EXPECT_EQ(shown(s), QStringList({"甲/石家庄市长安区", "乙/石家庄市桥西区"}));

    // An answer with an error code leaves the list as it was.
    server.route("GET", "/map/suggestion", [](const devserver::Request &) {
        return Reply::json(QJsonObject{{"error", 4}});
    });
    place->setFocus();
    kwtest::typeText(place, "y");
    ASSERT_TRUE(waitForRequests("/map/suggestion", 4));
    kwtest::spin(100);
    EXPECT_EQ(s->suggestions()->rowCount(), 2);
}
