/*
 * Builds a tree of categories from a parsed record. initWithDictionary fills one category and
 * hands its children to listFromValue, which calls initWithDictionary for each child record, so
 * the depth follows the data.
 */
#include "posting/templates/IMPublishCategoryModel.h"

void IMPublishCategoryModel::declareFields(Fields& f) const {
    f("cname", &IMPublishCategoryModel::cname);
    f("cpath", &IMPublishCategoryModel::cpath);
    f("cid", &IMPublishCategoryModel::cid);
    f("cversion", &IMPublishCategoryModel::cversion);
    f("clevel", &IMPublishCategoryModel::clevel);
}

std::shared_ptr<IMPublishCategoryModel> IMPublishCategoryModel::initWithDictionary(const fd::Value& record) {
    auto model = std::make_shared<IMPublishCategoryModel>();
    model->objectFromDictionary(record);
    // Children are models themselves, so they are built here and not through the declared fields.
    if (record.is_object() && record.contains("childCategory"))
        model->childCategory = listFromValue(record.at("childCategory"));
    return model;
}

std::vector<std::shared_ptr<IMPublishCategoryModel>> IMPublishCategoryModel::listFromValue(const fd::Value& value) {
    std::vector<std::shared_ptr<IMPublishCategoryModel>> list;
    // Both shapes are needed, because the XML conversion gives a list for repeated elements but a
    // bare record for a single one. Entries that are not records are dropped: a list of one record
    // and one text gives one category.
    if (value.is_array()) {
        for (const auto& element : value)
            if (element.is_object()) list.push_back(initWithDictionary(element));
    } else if (value.is_object()) {
        list.push_back(initWithDictionary(value));
    }
    return list;
}
