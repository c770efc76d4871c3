#pragma once

#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>
#include <string>

// One sender's row of the remindmessage table.
class IMDataRemindMsgModelObject : public IMDataBaseModelObject {
public:
    double datetime = 0;
    bool state = false;
    int64_t fromUid = 0;
    int64_t toUid = 0;
    int32_t remindType = 0;
    OptString remindTmpData;
    OptString ext1;
    OptString ext2;
    OptString ext3;
    bool isOnLine = false;  // display only

    const std::string& showName() const { return showName_; }
    // Names under 6 characters become "访客" and the sender id (its last 8 digits when longer),
    // so assign fromUid first.
    void setShowName(const OptString& name);

    const std::string& remindData() const { return remindData_; }
    void setRemindData(const OptString& data) { remindData_ = data.value_or(""); }
    const std::string& cateInfo() const { return cateInfo_; }
    void setCateInfo(const OptString& info) { cateInfo_ = info.value_or(""); }

private:
    std::string showName_;
    std::string remindData_;
    std::string cateInfo_;
};
