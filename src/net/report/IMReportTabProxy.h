#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <optional>
#include <string>
#include <vector>

// The usage-event log table imreportlog of the shared file. Statements run synchronously.
class IMReportTabProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "imreportlog";

    bool createLogsTable();
    // False without running when the line or the time is missing.
    bool addLogWithTime(const std::optional<std::string>& line, const fd::Value& time);
    // Rows up to the time, or every row without one.
    bool deleteLogsWithTime(const std::optional<int64_t>& time);
    // Exactly the rows of these times.
    bool deleteLogsWithTimes(const std::vector<fd::Value>& times);
    std::vector<std::string> checkLogs();
    // The time itself when no row has it, else the next millisecond no row has.
    int64_t nextFreeLogTime(int64_t time);
};
