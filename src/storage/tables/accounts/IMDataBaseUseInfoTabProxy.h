#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <vector>

// An account that logged in with account and password. The password lives in the keychain,
// never in the userinfo row; passWord carries it to and from the proxy.
class IMDataBaseUserInfoModelObject : public IMDataBaseModelObject {
public:
    OptString account;
    OptString passWord;
    double time = 0;
    bool isrememberpassword = false;
    bool isautologin = false;
    int industryid = 0;
    OptString reserve1, reserve2, reserve3, reserve4, reserve5;
};

using UserInfoRows = std::vector<std::shared_ptr<IMDataBaseUserInfoModelObject>>;

// Accounts of this device (userinfo, shared file) and the industry list of the login.
class IMDataBaseUseInfoTabProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kKeychainService = "com.ostrel.tessel.userinfo";

    bool createTab();
    // [{"IndustryName": text, "IndustryId": id}, ...] in the login's order.
    static fd::Value getIndustryData();
    bool updata_userinfo(const IMDataBaseUserInfoModelObject* row);
    bool updateAutoLogin(const IMDataBaseUserInfoModelObject* row);
    bool updateChooseIndustry(const IMDataBaseUserInfoModelObject* row);
    // Newest first, each with its password from the keychain.
    UserInfoRows check_userinfo();
};
