#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>
#include <optional>

// A person's default avatar choice (headerimgtable).
class IMDBHeaderObject : public IMDataBaseModelObject {
public:
    // Reading an unset type stores and returns 0.
    int64_t typeNum() {
        if (!typeNum_) typeNum_ = 0;
        return *typeNum_;
    }
    void setTypeNum(std::optional<int64_t> value) { typeNum_ = value; }
    OptString uid;
    OptString ext1;
    OptString ext2;
    OptString ext3;

private:
    std::optional<int64_t> typeNum_;
};

class IMDBHeaderProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "headerimgtable";

    bool createUserHeaderTable();
    std::shared_ptr<IMDBHeaderObject> selectInfoFromTableWithUid(const std::string& uid);
    // A plain insert stamped with the current UTC time; a uid already chosen is refused.
    bool insertTableWithModel(IMDBHeaderObject& row);
    // An empty object (type 0) when the table is empty.
    std::shared_ptr<IMDBHeaderObject> returnlastTypeNum();
    bool clearInfoFromTable();
};
