#pragma once

#include <memory>

class IMBaseObjectModel;

// Told by the position detail that the record it shows changed (its premium class).
class JobPositionDetailDelegate {
public:
    virtual ~JobPositionDetailDelegate() = default;
    virtual void updateTableView(const std::shared_ptr<IMBaseObjectModel>& item) { (void)item; }
};
