#pragma once

#include "storage/models/JobModels.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <string>
#include <vector>

// My information (ptMyInfo); made only by a caller that needs it, never by a manager.
class PTMyInfoProxy : public IMDataBaseTableProxy {
public:
    bool createTable();
    bool clearTabel();
    bool deleteInfo(const std::string& dataId);
    bool updateInfo(const PTMyInfoModel& model);
    std::vector<std::shared_ptr<PTMyInfoModel>> getMyInfo();
};

// Remembered residential communities (pthistoryvillage).
class PTVillageHistoryProxy : public IMDataBaseTableProxy {
public:
    bool createTable();
    bool clearTabel();
    bool deleteVillage(const std::string& dataId);
    bool insertVillage(const PTVillageHistoryModel& model);
    std::vector<std::shared_ptr<PTVillageHistoryModel>> getHistoryVillage();
};
