// The area chooser's pick as it travels in its notification: the chooser posts the database's
// codes, other posters texts; every reader gets the same texts, and a choice without a district
// carries none.
#include "account/AccountApi.h"

#include <gtest/gtest.h>

using account::api::AreaChoice;

namespace {

struct Case
{
    const char *name;
    QVariantMap userInfo;
    QString title;
    QString areaId;
    std::optional<QString> cityId;
};

}  // namespace

TEST(AreaChoiceTest, ReadsTheCodesWhateverTheirTypeAndAnEmptyDistrictIsNone)
{
    const QVariant null = QVariant::fromValue(nullptr);
    const Case cases[] = {
        {"codes as the database holds them",
         {{"title", "广东省-广州市-天河区"},
          {"area_id", qlonglong(440100)},
          {"city_id", qlonglong(440106)}},
         "广东省-广州市-天河区",
         "440100",
         QString("440106")},
        {"codes as a JSON number would arrive",
         {{"title", "北京市"}, {"area_id", 110100.0}, {"city_id", 110105.0}},
         "北京市",
         "110100",
         QString("110105")},
        {"a whole city: no district key",
         {{"title", "江苏省-苏州市"}, {"area_id", "320500"}},
         "江苏省-苏州市",
         "320500",
         std::nullopt},
        {"an empty district",
         {{"title", "甘肃省-嘉峪关市"}, {"area_id", "620200"}, {"city_id", ""}},
         "甘肃省-嘉峪关市",
         "620200",
         std::nullopt},
        {"nulls",
         {{"title", null}, {"area_id", "620200"}, {"city_id", null}},
         "",
         "620200",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AreaChoice read = account::api::readAreaChoice(c.userInfo);
        EXPECT_EQ(read.title, c.title);
        EXPECT_EQ(read.areaId, c.areaId);
        EXPECT_EQ(read.cityId, c.cityId);

        // Posted again, the choice reads back the same, and names a district only when it has one.
        const QVariantMap posted = account::api::areaChoiceInfo(read);
        EXPECT_EQ(posted.contains("city_id"), c.cityId.has_value());
        const AreaChoice again = account::api::readAreaChoice(posted);
        EXPECT_EQ(again.title, c.title);
        EXPECT_EQ(again.areaId, c.areaId);
        EXPECT_EQ(again.cityId, c.cityId);
    }
}
