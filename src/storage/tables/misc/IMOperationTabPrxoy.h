#pragma once

#include "storage/models/IMOperatinDM.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>

// When an operation window of a type was last shown per industry (imoperationinfo).
class IMOperationTabPrxoy : public IMDataBaseTableProxy {
public:
    bool createOperationTable();
    // -1 when there is none.
    double lastTimeWithIndustry(int64_t industry, uint64_t type);
    bool insertOperationRecord(int64_t industry, uint64_t type, double lastTime);
};

// The launch advertisement last delivered, one row per industry (imlaunchoperationinfo).
class IMOperationLaunchTabProxy : public IMDataBaseTableProxy {
public:
    bool createLaunchOperationTable();
    std::shared_ptr<IMOperatinDM> selectLaunchOperationInfoWithIndustry(int64_t industry);
    std::shared_ptr<IMOperatinDM> selectLaunchOperationInfoLastDate();
    bool insertLaunchOperationRecord(const IMOperatinDM& operation, int64_t industry);
    static std::shared_ptr<IMOperatinDM> p_createOperatinWithDB(const SqliteResultSet& rs);
};
