#pragma once

// The position list the editor reloads after a saved change (the position management list,
// which lives above job posting).
class JobPositionListRefreshing {
public:
    virtual ~JobPositionListRefreshing() = default;
    virtual void refreshTableView() = 0;
};
