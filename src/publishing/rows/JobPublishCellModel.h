#pragma once

#include "base/IMBaseObjectModel.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One field of a publish form. `type` is the field's kind and selects the row's look:
// 0 job name, 1 salary, 2 welfare, 3 description, 4 number of people, 5 education,
// 6 work experience, 7 work place, 8 company name, 9 contact person, 10 telephone, 11 job type.
class JobPublishCellModel : public IMBaseObjectModel {
public:
    JobPublishCellModel() = default;

    int64_t type = 0;
    std::optional<std::string> title;
    std::optional<std::string> info;     // the value as shown
    std::optional<std::string> info_id;  // the chosen item's id(s), for choice fields
    std::optional<std::string> prompt;   // shown while there is no value
    int64_t lineNumber = 0;
    std::any userData;                   // the form's record (the job type row: the chosen type)
    bool isEdit = false;                 // a type 0 row typed in place

    // A copy of the other's type, title, info, info_id and prompt only.
    static std::shared_ptr<JobPublishCellModel> initWithData(const JobPublishCellModel& other);

    // Whether the field holds usable text (not empty, "NULL" in any case or "(null)").
    static bool isPresent(const std::optional<std::string>& text);
    bool hasInfo() const { return isPresent(info); }
    bool hasPrompt() const { return isPresent(prompt); }

protected:
    void declareFields(Fields& f) const override;
};
