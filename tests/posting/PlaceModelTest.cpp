/*
 * Checks how address and city records are read from dictionaries and written back. A table of
 * dictionaries goes through the address decoder, a place filled by hand makes a round trip through
 * encoder and decoder, and a city entry and a chosen city go through their own initialisers. The
 * address tests pin down that id and name fields are derived from the triples, so a flat key such
 * as cityName has no effect.
 */
#include "base/IMBaseObjectModel.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubCityDataModel.h"
#include "posting/places/IMPublishCityModel.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<std::string>;

// An expected std::nullopt means the decoder must leave the field unset, which is not the same as
// an empty string.
struct PlaceCase {
    const char* what;
    fd::Value dictionary;
    Text cityId, cityPinyin, cityName, areaName, bussId, detailAddress;
};

}  // namespace

TEST(PlaceModel, FieldsComeFromTheTriples) {
    // Triples are read by position: id, pinyin, name. In the last row the one-element city still
    // gives id "1" and leaves the rest unset, the area given as plain text gives nothing, and buss
    // gives "9". A numeric id such as 110 comes out as text.
    const PlaceCase cases[] = {
        {"city triple and street", {{"city", {"1", "bj", "北京"}}, {"detailAddress", "朝阳路1号"}},
         "1", "bj", "北京", std::nullopt, std::nullopt, "朝阳路1号"},
        {"flat name alone", {{"cityName", "北京"}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"number as id", {{"city", {110, "bj", "北京"}}}, "110", "bj", "北京", std::nullopt, std::nullopt, std::nullopt},
        {"short and non-list triples", {{"city", {"1"}}, {"area", "朝阳"}, {"buss", {"9", "wj", "望京"}}},
         "1", std::nullopt, std::nullopt, std::nullopt, "9", std::nullopt},
    };
    for (const auto& c : cases) {
        auto place = IMPubAddressDataModelCoding::initWithDictionary(c.dictionary);
        EXPECT_EQ(place->cityId, c.cityId) << c.what;
        EXPECT_EQ(place->cityPinyin, c.cityPinyin) << c.what;
        EXPECT_EQ(place->cityName, c.cityName) << c.what;
        EXPECT_EQ(place->areaName, c.areaName) << c.what;
        EXPECT_EQ(place->bussId, c.bussId) << c.what;
        EXPECT_EQ(place->detailAddress, c.detailAddress) << c.what;
        EXPECT_EQ(place->curCoordinate.latitude, 0) << c.what;
        EXPECT_EQ(place->curCoordinate.longitude, 0) << c.what;
    }
}

TEST(PlaceModel, RebuiltPlaceKeepsOnlyWhatItsTriplesHeld) {
    IMPubAddressDataModel byHand;
    byHand.cityId = "1";
    byHand.cityName = "北京";
    byHand.areaName = "朝阳";
    byHand.detailAddress = "朝阳路1号";
    // The city and area triples are still empty here, so the flat values set by hand do not
    // survive; detailAddress has no triple and does.
    auto again = IMPubAddressDataModelCoding::initWithDictionary(IMPubAddressDataModelCoding::modelToDictionary(byHand));
    EXPECT_EQ(again->cityId, std::nullopt);
    EXPECT_EQ(again->cityName, std::nullopt);
    EXPECT_EQ(again->areaName, std::nullopt);
    EXPECT_EQ(again->detailAddress, "朝阳路1号");

    byHand.city = {"1", "bj", "北京"};
    again = IMPubAddressDataModelCoding::initWithDictionary(IMPubAddressDataModelCoding::modelToDictionary(byHand));
    EXPECT_EQ(again->cityName, "北京");
    EXPECT_EQ(again->areaName, std::nullopt);
}

TEST(PlaceModel, CityEntryAndChosenCity) {
    auto city = IMBaseObjectModel::initWithDictionary<IMPubCityDataModel>(
        {{"py", "beijing"}, {"cityname", "北京"}, {"cityid", "1"}, {"hot", 1}});
    EXPECT_EQ(city->py, "beijing");
    EXPECT_EQ(city->cityname, "北京");
    EXPECT_EQ(city->cityid, "1");

    IMPublishCityModel chosen{"1", "北京"};
    auto back = IMPublishCityModel::initWithCoder(chosen.encodeWithCoder());
    EXPECT_EQ(back.pubCityid, "1");
    EXPECT_EQ(back.pubCityname, "北京");
    // Missing keys must decode to empty strings, as these fields are not optional.
    auto none = IMPublishCityModel::initWithCoder(fd::Value::object());
    EXPECT_EQ(none.pubCityid, "");
    EXPECT_EQ(none.pubCityname, "");
}
