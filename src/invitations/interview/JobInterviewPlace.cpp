/*
 * Opens the work-place chooser on an address and the coordinates held in a form's chosen values,
 * and writes the place picked there back into the same values. Both directions use the same
 * coordinate keys, so a stored place can be handed to the chooser again.
 */
#include "invitations/interview/JobInterviewPlace.h"

#include "base/ValueReading.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "storage/models/IMPubAddressDataModel.h"

#include "foundation/Value.h"

namespace JobInterviewPlace {

std::shared_ptr<IMPubChooseWorkPlaceViewController> chooser(const fd::Value& selected, const std::string& address,
                                                            const std::shared_ptr<IMPubChooseWorkPlaceDelegate>& delegate) {
    auto place = std::make_shared<IMPubAddressDataModel>();
    place->detailAddress = address;
    // Coordinates that are missing, or a `selected` that is not an object yet, read as 0.0, so the
    // chooser can open before a place was ever stored.
    auto number = [&selected](const char* key) {
        return selected.is_object() && selected.contains(key) ? ValueReading::doubleValue(selected.at(key)) : 0.0;
    };
    place->curCoordinate.latitude = number("latitude");
    place->curCoordinate.longitude = number("longitude");
    auto screen = IMPubChooseWorkPlaceViewController::initWithTitle("公司地址");
    screen->delegate = delegate;
    screen->curAddressModel = place;
    screen->cityTitle = "面试城市";
    screen->locationTitle = "面试区域";
    return screen;
}

void store(fd::Value& selected, const IMPubAddressDataModel& place, bool withNames) {
    if (!selected.is_object()) selected = fd::Value::object();
    // Erasing instead of skipping keeps an id of the former place from surviving beside the new
    // address.
    auto put = [&selected](const char* key, const std::optional<std::string>& value) {
        if (value) selected[key] = *value;
        else selected.erase(key);
    };
    put("cityid", place.cityId);
    put("localid", place.areaId);
    put("circleid", place.bussId);
    if (withNames) {
        put("cityname", place.cityName);
        put("localname", place.areaName);
        put("circlename", place.bussName);
    }
    put("address", place.detailAddress);
    selected["latitude"] = place.curCoordinate.latitude;
    selected["longitude"] = place.curCoordinate.longitude;
}

}  // namespace JobInterviewPlace
