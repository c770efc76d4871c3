#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// A candidate as the fast-hire service may describe one on its own; the list and the detail
// work on resume records and do not use it.
class JobCandidateModel : public IMBaseObjectModel {
public:
    std::optional<std::string> imageUrl, name, sex, age, time, address, home, exp, position, place;

protected:
    void declareFields(Fields& f) const override;
};
