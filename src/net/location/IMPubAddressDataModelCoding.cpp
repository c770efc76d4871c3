/*
 * Converts between the address model and a dictionary keyed by property name. Reading fills the
 * flat texts and the three lists first, then overwrites the id, pinyin and name of city, area and
 * district from the lists, so that order must stay. Writing leaves out unset texts and empty
 * lists.
 */
#include "net/location/IMPubAddressDataModelCoding.h"

namespace {

// Takes a text as it is and a number as its JSON text, so 12 becomes "12". A missing key, a null
// or another type leaves the field as it was.
void fillText(std::optional<std::string>& field, const fd::Value& dictionary, const char* key) {
    if (!dictionary.contains(key)) return;
    const fd::Value& value = dictionary.at(key);
    if (value.is_string()) field = value.get<std::string>();
    else if (value.is_number()) field = value.dump();
}

// A value that is not a list is ignored, and the field keeps what it held.
void fillList(fd::Value& field, const fd::Value& dictionary, const char* key) {
    if (dictionary.contains(key) && dictionary.at(key).is_array()) field = dictionary.at(key);
}

// Each element is judged alone: [12, "bj"] gives the id "12", the pinyin "bj" and an empty name,
// and a null in the middle empties just its own field.
void fromTriple(const fd::Value& list, std::optional<std::string>& id, std::optional<std::string>& pinyin,
                std::optional<std::string>& name) {
    auto element = [&](size_t index) -> std::optional<std::string> {
        if (!list.is_array() || list.size() <= index) return std::nullopt;
        const fd::Value& value = list.at(index);
        if (value.is_string()) return value.get<std::string>();
        if (value.is_number()) return value.dump();
        return std::nullopt;
    };
    // The triples decide: a missing or short one leaves its fields empty, whatever the flat keys said.
    id = element(0);
    pinyin = element(1);
    name = element(2);
}

}  // namespace

std::shared_ptr<IMPubAddressDataModel> IMPubAddressDataModelCoding::initWithDictionary(const fd::Value& dictionary) {
    auto model = std::make_shared<IMPubAddressDataModel>();
    // Anything but a dictionary gives a fresh model rather than nullptr, so callers can use the
    // result without a check.
    if (!dictionary.is_object()) return model;
    fillText(model->cityId, dictionary, "cityId");
    fillText(model->cityPinyin, dictionary, "cityPinyin");
    fillText(model->cityName, dictionary, "cityName");
    fillText(model->areaId, dictionary, "areaId");
    fillText(model->areaPinyin, dictionary, "areaPinyin");
    fillText(model->areaName, dictionary, "areaName");
    fillText(model->bussId, dictionary, "bussId");
    fillText(model->bussPinyin, dictionary, "bussPinyin");
    fillText(model->bussName, dictionary, "bussName");
    fillText(model->detailAddress, dictionary, "detailAddress");
    fillList(model->city, dictionary, "city");
    fillList(model->area, dictionary, "area");
    fillList(model->buss, dictionary, "buss");
    fromTriple(model->city, model->cityId, model->cityPinyin, model->cityName);
    fromTriple(model->area, model->areaId, model->areaPinyin, model->areaName);
    fromTriple(model->buss, model->bussId, model->bussPinyin, model->bussName);
    return model;
}

fd::Value IMPubAddressDataModelCoding::modelToDictionary(const IMPubAddressDataModel& model) {
    fd::Value out = fd::Value::object();
    // An unset text gets no key, while one that is set but empty is written as an empty text.
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value) out[key] = *value;
    };
    put("cityId", model.cityId);
    put("cityPinyin", model.cityPinyin);
    put("cityName", model.cityName);
    put("areaId", model.areaId);
    put("areaPinyin", model.areaPinyin);
    put("areaName", model.areaName);
    put("bussId", model.bussId);
    put("bussPinyin", model.bussPinyin);
    put("bussName", model.bussName);
    put("detailAddress", model.detailAddress);
    // initWithDictionary takes the ids from these lists: a model exported without its city list
    // comes back with an empty cityId, although that key was written.
    if (model.city.is_array() && !model.city.empty()) out["city"] = model.city;
    if (model.area.is_array() && !model.area.empty()) out["area"] = model.area;
    if (model.buss.is_array() && !model.buss.empty()) out["buss"] = model.buss;
    return out;
}
