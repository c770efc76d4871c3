#pragma once

#include "net/location/IMPubCityDataModel.h"
#include "net/location/IMPubDictionaryModels.h"
#include "foundation/ValueFwd.h"
#include "storage/models/IMPubAddressDataModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The recruiting dictionaries from the web API host, and the city at a GPS position from the
// map host. No cache: every call sends its own request and answers only its own block, once,
// on the main thread. The city grouping is the only state; it is never cleared.
class IMPubPersonalizedProxy : public std::enable_shared_from_this<IMPubPersonalizedProxy> {
public:
    // Entries in reply order; a failure gives an empty list and false, a reply with no or an
    // empty "result" an empty list and true.
    template <class Model>
    using ListBlock = std::function<void(const std::vector<std::shared_ptr<Model>>& list, bool success)>;
    // Upper-case first letter of the pinyin → cities in the order they were added.
    using CityGrouping = std::map<std::string, std::vector<std::shared_ptr<IMPubCityDataModel>>>;
    using CityListBlock = std::function<void(const CityGrouping& grouping, bool success)>;
    using CityBlock = std::function<void(std::shared_ptr<IMPubAddressDataModel> model, bool success)>;

    IMPubPersonalizedProxy();

    void obtainSalaryLevelsWithRespBlock(ListBlock<IMPubSalaryLevelsDataModel> block);  // getsalarylevels
    void obtainTradeWithRespBlock(ListBlock<JobBaseKeyValueModel> block);                // getjobtypelist
    // The children of a job type; an empty id sends no "cid" at all.
    void obtainJobTypeWithIdRespBlock(const std::string& jobTypeId, ListBlock<IMPubJobTypeDataModel> block);
    void obtainWelfareWithRespBlock(ListBlock<IMPubWelfareDataModel> block);             // getwelfare
    void obtainExperienceWithRespBlock(ListBlock<IMPubExperienceDataModel> block);       // postwordexperlist
    void obtainEducationWithRespBlock(ListBlock<IMPubEducationDataModel> block);         // postedulist
    void obtainAgeWithRespBlock(ListBlock<IMPubAgeDataModel> block);                     // agelist
    void obtainAreaListByCidRespBlock(const std::string& cityId, ListBlock<IMPubAreaDataModel> block);  // targetarea
    // Adds the reply's cities to the grouping and answers the whole grouping (a second call
    // on the same proxy adds to the first's cities).
    void obtainCityListWithBlock(CityListBlock block);  // allcities

    // On success a model from the reply's "result", with the area taken from the city when the
    // reply has no area id, and the district from the area when it has no district id. A failed
    // request, or a reply without such a result (including one that is no dictionary at all):
    // nullptr and false.
    void obtainCityInfoByLocationRespBlock(const IMCoordinate& coordinate, CityBlock block);
    // The map service's path, longitude first, six decimals each.
    static std::string cityLookupURL(const IMCoordinate& coordinate);

    // A list gives its first element (null when empty), a dictionary itself, a text its JSON
    // (fragments allowed; null when it does not parse); anything else null.
    static fd::Value convertToDic(const fd::Value& data);
    // Files a city under its pinyin's upper-cased first letter ("#" without a pinyin); a missing
    // city is ignored.
    void addCityDataByPinyin(const std::shared_ptr<IMPubCityDataModel>& city);
    const CityGrouping& cityDicSortByPinyin() const { return *grouping_; }

private:
    static void addCity(CityGrouping& grouping, const std::shared_ptr<IMPubCityDataModel>& city);
    // Shared with the city list's pending replies, which may outlive the proxy.
    std::shared_ptr<CityGrouping> grouping_;
};
