/*
 * Builds a membership row from a loosely typed dictionary. Each helper copies a key only if its
 * value has an accepted type, so a missing or mistyped entry leaves the field at its default
 * instead of failing the whole row.
 */
#include "storage/models/IMVipInfoModel.h"

#include "base/ValueReading.h"

namespace {
// Keeps the value in the form it came in: a product type sent as "1005" stays text, so readers
// that need an integer must convert it.
void vipNumber(const fd::Value& d, const char* key, fd::Value& out) {
    if (d.contains(key) && (d.at(key).is_number() || d.at(key).is_string())) out = d.at(key);
}
// Numbers are accepted too and stored as their text form.
void vipText(const fd::Value& d, const char* key, std::optional<std::string>& out) {
    if (!d.contains(key)) return;
    const fd::Value& v = d.at(key);
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_number()) out = ValueReading::description(v);
}
// An empty list is accepted, so readers must check before taking the first element.
void vipList(const fd::Value& d, const char* key, fd::Value& out) {
    if (d.contains(key) && d.at(key).is_array()) out = d.at(key);
}
void vipDictionary(const fd::Value& d, const char* key, fd::Value& out) {
    if (d.contains(key) && d.at(key).is_object()) out = d.at(key);
}
}  // namespace

IMVipInfoModel IMVipInfoModel::initWithDictionary(const fd::Value& d) {
    IMVipInfoModel m;
    // Anything but an object yields a row of defaults, and the helpers can then look up keys
    // without checking the type themselves.
    if (!d.is_object()) return m;
    vipNumber(d, "wltFatherType", m.wltFatherType);
    vipNumber(d, "wltType", m.wltType);
    vipNumber(d, "wltId", m.wltId);
    vipText(d, "userId", m.userId);
    vipNumber(d, "productTypeid", m.productTypeid);
    vipNumber(d, "productId", m.productId);
    vipText(d, "packageId", m.packageId);
    vipList(d, "dispcateList", m.dispcateList);
    vipList(d, "dispcityList", m.dispcityList);
    vipList(d, "dispAreaList", m.dispAreaList);
    vipList(d, "dispBizAreaList", m.dispBizAreaList);
    vipText(d, "state", m.state);
    vipText(d, "openDate", m.openDate);
    vipText(d, "endDate", m.endDate);
    vipText(d, "isTrial", m.isTrial);
    vipText(d, "orderId", m.orderId);
    vipText(d, "priceItemId", m.priceItemId);
    vipDictionary(d, "bizParamsObj", m.bizParamsObj);
    vipDictionary(d, "configParamsObj", m.configParamsObj);
    return m;
}
