#pragma once

#include "storage/models/IMPubAddressDataModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The least of the posting dictionaries proxy that locating needs: the city of a position.
class IMPubPersonalizedProxy : public std::enable_shared_from_this<IMPubPersonalizedProxy> {
public:
    using CityBlock = std::function<void(std::shared_ptr<IMPubAddressDataModel> model, bool success)>;

    // The map service's path, longitude first, six decimals each.
    static std::string cityLookupURL(const IMCoordinate& coordinate);

    // On success a model from the reply's "result", with the area taken from the city when the
    // reply has no area id, and the district from the area when it has no district id. A failed
    // request, or a reply without such a result (including one that is no dictionary at all):
    // nullptr and false.
    void obtainCityInfoByLocationRespBlock(const IMCoordinate& coordinate, CityBlock block);

    // The recruiting dictionaries: the entries of "respData"'s "result" list (possibly
    // none) on "respCode" 0; nothing and false on another code, a reply that is no
    // dictionary or a failed request.
    using ListBlock = std::function<void(const std::vector<fd::Value>& entries, bool success)>;
    void obtainSalaryLevelsWithRespBlock(ListBlock block);  // salstring, salid
    void obtainExperienceWithRespBlock(ListBlock block);    // expername, experid
    void obtainEducationWithRespBlock(ListBlock block);     // eduname, eduid
    void obtainAgeWithRespBlock(ListBlock block);           // agestring, ageid
};
