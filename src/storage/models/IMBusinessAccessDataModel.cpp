/*
 * Maps a post's promotion data onto typed fields and derives a display text for each of the three
 * paid services. The generic fill runs first and works from the field table; the texts are then
 * computed from the flags it set.
 */
#include "storage/models/IMBusinessAccessDataModel.h"

void IMBusinessAccessDataModel::declareFields(Fields& f) const {
    f("istop", &IMBusinessAccessDataModel::istop);
    f("isadvt", &IMBusinessAccessDataModel::isadvt);
    f("iscpc", &IMBusinessAccessDataModel::iscpc);
    f("cantop", &IMBusinessAccessDataModel::cantop);
    f("canadvt", &IMBusinessAccessDataModel::canadvt);
    f("cancpc", &IMBusinessAccessDataModel::cancpc);
    f("topreward", &IMBusinessAccessDataModel::topreward);
    f("advtreward", &IMBusinessAccessDataModel::advtreward);
    f("cpcreward", &IMBusinessAccessDataModel::cpcreward);
    f("topStateStr", &IMBusinessAccessDataModel::topStateStr);
    f("advtStateStr", &IMBusinessAccessDataModel::advtStateStr);
    f("cpcStateStr", &IMBusinessAccessDataModel::cpcStateStr);
    f("ispriority", &IMBusinessAccessDataModel::ispriority);
    // The key is spelled with three "s" and has to match the dictionary's key exactly.
    f("reqBusinesssType", &IMBusinessAccessDataModel::reqBusinesssType);
}

std::shared_ptr<IMBusinessAccessDataModel> IMBusinessAccessDataModel::initWithDictionary(
    const fd::Value& dictionary) {
    auto model = IMBaseObjectModel::initWithDictionary<IMBusinessAccessDataModel>(dictionary);
    auto state = [](const std::optional<bool>& flag) { return std::string(flag.value_or(false) ? "使用中" : "未使用"); };
    // Written after the fill, so these replace any state texts the dictionary carried. An absent
    // flag reads the same as false: "未使用".
    model->topStateStr = state(model->istop);
    model->cpcStateStr = state(model->iscpc);
    model->advtStateStr = state(model->isadvt);
    return model;
}
