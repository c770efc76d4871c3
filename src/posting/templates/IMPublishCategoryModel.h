#pragma once

#include "base/IMBaseObjectModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One posting category and its subcategories.
class IMPublishCategoryModel : public IMBaseObjectModel {
public:
    std::optional<std::string> cname, cpath, cid, cversion, clevel;
    bool isExpanded = false;
    std::vector<std::shared_ptr<IMPublishCategoryModel>> childCategory;

    static std::shared_ptr<IMPublishCategoryModel> initWithDictionary(const fd::Value& record);
    // A list gives one category per record in it, a record gives one, anything else none.
    static std::vector<std::shared_ptr<IMPublishCategoryModel>> listFromValue(const fd::Value& value);

protected:
    void declareFields(Fields& f) const override;
};
