/*
 * Declares the social login record and the table proxy that saves, updates, deletes and lists such
 * records.
 */
#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <string>
#include <vector>

// One row in memory; uid3rd and type3rd together name it in the table.
class IMDB3rdUserinfoModelObject : public IMDataBaseModelObject {
public:
    OptString uid3rd;
    int type3rd = 0;  // 1 QQ, 2 WeChat, 3 Sina Weibo
    // Sort key of check_userinfo, largest first.
    double time = 0;
    bool isautologin = false;
    int industryid = 0;
    // Filled when a row is read; no write of the proxy stores them.
    OptString reserve1, reserve2, reserve3, reserve4, reserve5;
};

using UserInfo3rdRows = std::vector<std::shared_ptr<IMDB3rdUserinfoModelObject>>;

// Social-platform accounts of this device (userinfo3rd, shared file).
class IMDB3rdUserInfoTabProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool updata_3rdUserinfo(const IMDB3rdUserinfoModelObject* row);
    bool updateAutoLogin(const IMDB3rdUserinfoModelObject* row);
    bool updateChooseIndustry(const IMDB3rdUserinfoModelObject* row);
    bool delete_userinfoByUid(const std::string& uid, int type);
    UserInfo3rdRows check_userinfo();
    // The row of (uid3rd, type3rd), however old.
    std::shared_ptr<IMDB3rdUserinfoModelObject> check_userinfoByUid(const std::string& uid, int type);
};
