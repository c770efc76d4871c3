#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One choice of the position-state filter: its value (sent as jobstate) and its row text.
class JobPositionStateDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> selectid, selectname;

protected:
    void declareFields(Fields& f) const override {
        f("selectid", &JobPositionStateDataModel::selectid);
        f("selectname", &JobPositionStateDataModel::selectname);
    }
};
