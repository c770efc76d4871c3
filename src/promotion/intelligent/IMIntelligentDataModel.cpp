/*
 * Reads the campaign record and its category and area entries from a dictionary and turns the
 * chosen entries back into id lists. The declareFields methods bind each key to a member for the
 * base class to fill. The two nested lists are not bound there; objectFromDictionary builds them
 * after the base class has read the plain fields.
 */
#include "promotion/intelligent/IMIntelligentDataModel.h"

#include <string>

void IMIntelligentCateDataModel::declareFields(Fields& f) const {
    f("canUse", &IMIntelligentCateDataModel::canUse);
    f("cateId", &IMIntelligentCateDataModel::cateId);
    f("cateName", &IMIntelligentCateDataModel::cateName);
    f("isUse", &IMIntelligentCateDataModel::isUse);
}

void IMIntelligentLocalDataModel::declareFields(Fields& f) const {
    f("canUse", &IMIntelligentLocalDataModel::canUse);
    f("localId", &IMIntelligentLocalDataModel::localId);
    f("localName", &IMIntelligentLocalDataModel::localName);
    f("isUse", &IMIntelligentLocalDataModel::isUse);
}

void IMIntelligentDataModel::declareFields(Fields& f) const {
    f("advtDesc", &IMIntelligentDataModel::advtDesc);
    f("advtState", &IMIntelligentDataModel::advtState);
    f("campaignId", &IMIntelligentDataModel::campaignId);
    f("cateId", &IMIntelligentDataModel::cateId);
    f("clickCount", &IMIntelligentDataModel::clickCount);
    f("couponFlag", &IMIntelligentDataModel::couponFlag);
    f("couponDesc", &IMIntelligentDataModel::couponDesc);
    f("couponCodes", &IMIntelligentDataModel::couponCodes);
    f("creativeId", &IMIntelligentDataModel::creativeId);
    f("defaultBid", &IMIntelligentDataModel::defaultBid);
    f("defaultBudget", &IMIntelligentDataModel::defaultBudget);
    f("localId", &IMIntelligentDataModel::localId);
    f("maxBid", &IMIntelligentDataModel::maxBid);
    f("maxBudget", &IMIntelligentDataModel::maxBudget);
    f("minBid", &IMIntelligentDataModel::minBid);
    f("minBudget", &IMIntelligentDataModel::minBudget);
    f("picFlag", &IMIntelligentDataModel::picFlag);
    f("subscribeId", &IMIntelligentDataModel::subscribeId);
    f("picUrl", &IMIntelligentDataModel::picUrl);
}

namespace {

// Returns no value when the dictionary is not an object, the key is missing or its value is not an
// array. An empty array gives an empty list instead, so callers can tell "not sent" from "none".
template <class Entry>
std::optional<std::vector<std::shared_ptr<Entry>>> intelligentEntries(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object()) return std::nullopt;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->is_array()) return std::nullopt;
    std::vector<std::shared_ptr<Entry>> out;
    for (const auto& element : *it) out.push_back(IMBaseObjectModel::initWithDictionary<Entry>(element));
    return out;
}

// The member pointer picks the id field, so one template serves both entry types. With ids 3, 4
// and 5 where 3 and 5 are in use, the text grows to "3,5," and loses its last comma. A chosen
// entry without an id is written as 0, and null entries are skipped.
template <class Entry, class Id>
std::string intelligentChosen(const std::optional<std::vector<std::shared_ptr<Entry>>>& list, Id Entry::*id) {
    std::string text;
    if (!list) return text;
    for (const auto& entry : *list)
        if (entry && entry->isUse.value_or(false)) text += std::to_string((*entry.*id).value_or(0)) + ",";
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

void IMIntelligentDataModel::objectFromDictionary(const fd::Value& dictionary) {
    IMBaseObjectModel::objectFromDictionary(dictionary);
    // The list is assigned only when the key held an array, so reading a dictionary without it
    // keeps the list already there.
    if (auto list = intelligentEntries<IMIntelligentCateDataModel>(dictionary, "cateList")) cateList = std::move(list);
    if (auto list = intelligentEntries<IMIntelligentLocalDataModel>(dictionary, "localList")) localList = std::move(list);
}

std::shared_ptr<IMIntelligentDataModel> IMIntelligentDataModel::initWithDictionary(const fd::Value& dictionary) {
    return IMBaseObjectModel::initWithDictionary<IMIntelligentDataModel>(dictionary);
}

std::string IMIntelligentDataModel::chosenCateIds() const {
    return intelligentChosen(cateList, &IMIntelligentCateDataModel::cateId);
}

std::string IMIntelligentDataModel::chosenLocalIds() const {
    return intelligentChosen(localList, &IMIntelligentLocalDataModel::localId);
}
