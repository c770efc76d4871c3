#pragma once

#include "storage/models/JobResumeCellModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One row of the message tab. dateType is the row's kind: 0 resume message, 3 chat,
// 4 assistant entry, 5 visitors, 6 phone calls, 7 customers, 8 circle entry, 9 private
// letter, 10 interview entry.
class JobMsgItemModel : public JobResumeCellModel {
public:
    std::string dataClassName;         // the owning kind manager
    int64_t indexRow = 0;              // index in the tab's list, set by the screen
    bool showCount = false;
    int64_t unreadCount = 0;           // drawn on the badge; any non-zero lights the tab's dot
    std::optional<std::string> iconName;
    std::optional<double> time;        // seconds since 1970; orders the list
    std::optional<std::string> resumeTypeStr;
    std::optional<std::string> cellClassName;
    std::vector<std::string> iconList;

    // Newest first; a missing time counts as 0.
    static bool goesBefore(const JobMsgItemModel& a, const JobMsgItemModel& b) {
        return a.time.value_or(0) > b.time.value_or(0);
    }
};

using JobMsgRow = std::shared_ptr<JobMsgItemModel>;
using JobMsgRows = std::vector<JobMsgRow>;
