#pragma once

#include "storage/models/IMPubAddressDataModel.h"

#include <functional>
#include <memory>
#include <vector>

// Asks the map service for the city of a position.
class IMObtainGPSCityProxy {
public:
    using CityListBlock =
        std::function<void(std::optional<std::vector<std::shared_ptr<IMPubAddressDataModel>>> list, bool success)>;

    // A reply whose "result" is a dictionary: a list of one model and true. Anything else,
    // a failed request included: nullopt and false.
    void obtainCityInfoByLocationRespBlock(const IMCoordinate& coordinate, CityListBlock block);
};
