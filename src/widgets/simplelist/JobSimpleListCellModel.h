#pragma once

#include <any>
#include <string>

// One row of a simple chooser list.
class JobSimpleListCellModel {
public:
    std::string title;
    bool isSelected = false;
    std::any userData;  // the caller's item behind the row
    long weight = 0;
};
