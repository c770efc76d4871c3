#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"

#include <memory>
#include <string>
#include <vector>

// The local user's message settings (localuser, per-user file).
class IMDataBaseLocalUserProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    // YES when the row exists; a row without visitor flags gets the default ones.
    bool check_isin_localuser(const std::string& uid);
    std::shared_ptr<IMDataBaseLocalUserModelObject> query_localuser(const std::string& uid);
    bool insert_localuser(const IMDataBaseLocalUserModelObject* row);
    // Column names must be among the table's settings columns; values bind in order.
    bool update_localuser(const std::string& uid, const std::vector<std::string>& keys, const fd::Value& values);
};
