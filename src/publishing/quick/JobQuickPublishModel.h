#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One row of the quick publishing form. Texts are optional: a row without an id and a row
// with an empty one stay apart.
class JobQuickPublishModel : public IMBaseObjectModel {
public:
    enum Kind : int64_t { kJob = 1, kSalary = 2, kWelfare = 3, kWorkPlace = 4, kSummary = 5 };

    std::optional<std::string> title;
    // The chosen value's id; the welfare row's ids joined by "|".
    std::optional<std::string> itemid;
    // The value as shown; the welfare row's names joined by ", ".
    std::optional<std::string> item;
    int64_t type = 0;
    // The picked job's row: no disclosure mark, a tap does nothing.
    bool isNotChanged = false;

    static std::shared_ptr<JobQuickPublishModel> make(int64_t type, std::string title, std::optional<std::string> item,
                                                      std::optional<std::string> itemid);

protected:
    void declareFields(Fields& fields) const override;
};
