#pragma once

#include <memory>
#include <string>
#include <vector>

// A section head of the optimisation result (a kind, its positions as rows) or one of its rows.
struct JobOptimizeCompleteViewCellData {
    std::string title;
    bool expand = false;    // a head: its rows are shown
    bool complete = false;  // a row: ticked
    std::vector<std::shared_ptr<JobOptimizeCompleteViewCellData>> optimizeItems;
    std::string positionCount;  // a head: the number in its title drawn in orange
};
