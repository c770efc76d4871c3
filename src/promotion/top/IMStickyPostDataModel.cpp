/*
 * Turns the offers in a reply into model objects. The outer model picks three arrays by key and
 * builds one element model per entry, while the element models bind their plain fields through
 * declareFields.
 */
#include "promotion/top/IMStickyPostDataModel.h"

void IMStickyPostPlanDataModel::declareFields(Fields& f) const {
    f("key", &IMStickyPostPlanDataModel::key);
    f("value", &IMStickyPostPlanDataModel::value);
}

void IMStickyPostImmediatelyDataMoel::declareFields(Fields& f) const {
    f("period", &IMStickyPostImmediatelyDataMoel::period);
    f("price", &IMStickyPostImmediatelyDataMoel::price);
    f("orgPrice", &IMStickyPostImmediatelyDataMoel::orgPrice);
}

void IMStickyPostFreeDataModel::declareFields(Fields& f) const {
    f("posttime", &IMStickyPostFreeDataModel::posttime);
    f("uihour", &IMStickyPostFreeDataModel::uihour);
}

void IMStickyPostFreeDataModel::objectFromDictionary(const fd::Value& dictionary) {
    // The base call fills the declared fields. hour and num are not declared, so they are copied
    // by hand as raw values.
    IMBaseObjectModel::objectFromDictionary(dictionary);
    if (!dictionary.is_object()) return;
    if (auto it = dictionary.find("hour"); it != dictionary.end()) hour = *it;
    if (auto it = dictionary.find("num"); it != dictionary.end()) num = *it;
}

namespace {

template <class Model>
std::optional<std::vector<std::shared_ptr<Model>>> stickyPostList(const fd::Value& dictionary, const char* key) {
    auto it = dictionary.find(key);
    // A key that is missing or holds no array gives nullopt, while an empty array gives an empty
    // list, so the two stay distinguishable.
    if (it == dictionary.end() || !it->is_array()) return std::nullopt;
    std::vector<std::shared_ptr<Model>> out;
    for (const auto& element : *it) out.push_back(IMBaseObjectModel::initWithDictionary<Model>(element));
    return out;
}

}  // namespace

void IMStickyPostDataModel::objectFromDictionary(const fd::Value& dictionary) {
    if (!dictionary.is_object()) return;
    // Assigned only when the array is there, so parsing into the same object again without
    // "freeTop" leaves the earlier list in place.
    if (auto list = stickyPostList<IMStickyPostFreeDataModel>(dictionary, "freeTop")) freeTop = std::move(list);
    if (auto list = stickyPostList<IMStickyPostPlanDataModel>(dictionary, "planTop")) planTop = std::move(list);
    if (auto list = stickyPostList<IMStickyPostImmediatelyDataMoel>(dictionary, "rtTop")) rtTop = std::move(list);
}
