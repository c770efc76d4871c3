#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMDataFastReplyObject : public IMDataBaseModelObject {
public:
    int32_t idKey = 0;
    OptString contentText;
    bool isNews = false;  // list editing only
    bool isEdit = false;
    OptString ext1;
    OptString ext2;
    OptString ext3;
};

// Quick replies: jobreply for the recruiting industry (4), fastreply for every other, chosen
// from the user state at each call.
class IMDBTFastReplyProxy : public IMDataBaseTableProxy {
public:
    static std::string currentTableName();

    bool createTab();
    bool insertRemindNotifyList(const IMDataFastReplyObject& row);
    bool deleteRemindNotifyFromList(const IMDataFastReplyObject& row);
    std::vector<std::shared_ptr<IMDataFastReplyObject>> fastReplyMsgFromList();
    bool clearDataBase();
    // Deletes every row and inserts the texts in order, all in one transaction: on failure
    // the table is as it was.
    bool replaceAllWithTexts(const std::vector<std::string>& texts);
};
