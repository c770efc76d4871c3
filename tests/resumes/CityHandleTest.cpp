/*
 * Tests how JobCityHandleObject sorts parsed server lists into its two stores: cities into buckets
 * by letter, districts into one ordered list of keyed models. The flag given to
 * initFromObtainCity() fixes which store an object fills; the create call of the other kind leaves
 * it empty. Conversion with switchArrayToModel() does not depend on that flag.
 */
#include "foundation/Value.h"
#include "positions/cities/JobCityHandleObject.h"
#include "resumes/filters/JobSearchAgeModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each entry as "name/id", with "-" for an absent id, so one comparison checks names, ids
// and order together.
std::vector<std::string> cityHandleNames(const std::vector<JobCityZoonEntry>& bucket) {
    std::vector<std::string> names;
    for (const auto& entry : bucket) names.push_back(entry.first + "/" + entry.second->cityid.value_or("-"));
    return names;
}

}  // namespace

TEST(CityHandleTest, CitiesAreFiledByTheFirstLetterOfTheirPinyinInServerOrder) {
    // Ten entries, five of them usable. "Beijing" and "baoding" must share a bucket whatever their
    // case; the others to drop are an empty pinyin, a missing one, a leading digit, a leading sign
    // and an element that is no object.
    auto cities = fd::Value::parse(R"([
        {"py":"shanghai","cityname":"上海","cityid":"2"},
        {"py":"Beijing","cityname":"北京","cityid":"1"},
        {"py":"baoding","cityname":"保定","cityid":"307"},
        {"py":"","cityname":"无名","cityid":"9"},
        {"cityname":"缺拼音","cityid":"10"},
        {"py":"3d","cityname":"数字","cityid":"11"},
        {"py":"_x","cityname":"符号","cityid":"12"},
        {"py":"suzhou","cityname":"苏州","cityid":"80"},
        {"py":"suzhou","cityname":"苏州","cityid":"81"},
        "not a city"
    ])");
    auto handler = JobCityHandleObject::initFromObtainCity(true);
    handler->createArr(cities);
    const auto& letters = handler->cityZoonDic();
    ASSERT_EQ(letters.size(), 26u);
    EXPECT_EQ(letters.begin()->first, "A");
    EXPECT_EQ(letters.rbegin()->first, "Z");
    EXPECT_EQ(cityHandleNames(handler->bucket('B')), (std::vector<std::string>{"北京/1", "保定/307"}));
    // Two cities of one name are both kept.
    EXPECT_EQ(cityHandleNames(handler->bucket('S')), (std::vector<std::string>{"上海/2", "苏州/80", "苏州/81"}));
    size_t filed = 0;
    for (const auto& [letter, bucket] : letters) filed += bucket.size();
    EXPECT_EQ(filed, 5u);  // no empty pinyin, digit or sign
    EXPECT_TRUE(handler->bucket('A').empty());
    // A letter outside A to Z has no bucket, and asking for it gives an empty one instead of
    // failing.
    EXPECT_TRUE(handler->bucket('#').empty());

    // An empty list still gives all 26 letters, each empty.
    auto empty = JobCityHandleObject::initFromObtainCity(true);
    empty->createArr(fd::Value::array());
    ASSERT_EQ(empty->cityZoonDic().size(), 26u);
    for (const auto& [letter, bucket] : empty->cityZoonDic()) EXPECT_TRUE(bucket.empty()) << letter;
}

TEST(CityHandleTest, DistrictsAreKeyedByNameAndWholeId) {
    // Ids arrive as numbers or as text. The last three entries lack an id, have one that is not a
    // number, and lack a name.
    auto districts = fd::Value::parse(R"([
        {"districtname":"朝阳","districtid":1142},
        {"districtname":"海淀","districtid":"12"},
        {"districtname":"不限"},
        {"districtname":"西城","districtid":"abc"},
        {"districtid":7}
    ])");
    auto handler = JobCityHandleObject::initFromObtainCity(false);
    handler->createArrCountryZoon(districts);
    std::vector<std::string> keys;
    for (const auto& [key, model] : handler->returnCountryZoonArr()) keys.push_back(key);
    // Keys are "name:id" in the order received. A missing or non-numeric id becomes 0 and a
    // missing name becomes "(null)", so incomplete districts are kept, whereas cities without a
    // usable pinyin are dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"朝阳:1142", "海淀:12", "不限:0", "西城:0", "(null):7"}));
    // The text "12" was converted, so the model holds a number.
    EXPECT_EQ(handler->returnCountryZoonArr()[1].second->districtid, 12);
    EXPECT_TRUE(handler->cityZoonDic().empty());
}

// A call of the wrong kind is ignored silently: the store stays empty and nothing is reported to
// the caller.
TEST(CityHandleTest, EachKindOfObjectFilesOnlyItsOwnKindButConvertsModels) {
    auto cityObject = JobCityHandleObject::initFromObtainCity(true);
    cityObject->createArrCountryZoon(fd::Value::parse(R"([{"districtname":"朝阳","districtid":1142}])"));
    EXPECT_TRUE(cityObject->returnCountryZoonArr().empty());

    auto districtObject = JobCityHandleObject::initFromObtainCity(false);
    districtObject->createArr(fd::Value::parse(R"([{"py":"beijing","cityname":"北京","cityid":"1"}])"));
    EXPECT_TRUE(districtObject->cityZoonDic().empty());

    auto ages = fd::Value::parse(R"([{"ageid":1,"agestring":"18-25岁"},{"ageid":2,"agestring":"26-30岁"}])");
    // Age entries are neither cities nor districts, and both objects still turn the two of them
    // into two models.
    EXPECT_EQ(cityObject->switchArrayToModel(ages).size(), 2u);
    EXPECT_EQ(districtObject->switchArrayToModel(ages).size(), 2u);
}
