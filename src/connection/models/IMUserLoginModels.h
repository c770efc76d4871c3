#pragma once

#include "connection/models/IMBaseModels.h"
#include "wire/user.pb.h"

#include <cstdint>
#include <optional>
#include <string>

// The login on the connection: account and password, or a ticket, and the client's version.
class IMUserLoginReqModel : public IMBaseReqModel {
public:
    std::optional<std::string> username;
    std::optional<std::string> passwd;
    std::optional<std::string> client_version;
    std::optional<std::string> pc_code;  // kept, not sent
    std::optional<std::string> cookie;
    std::optional<std::string> session;
    std::optional<std::string> device_token;
    int64_t session_timeout = 0;  // not sent; the body always carries 259200
    std::optional<std::string> vcode_session;  // kept, not sent
    std::optional<std::string> vcode_ustring;  // kept, not sent
    std::optional<std::string> ppu;

    int64_t status() const { return status_; }

    // The login body: one credential (account, cookie, ticket or session, in that order),
    // the device token when known, session time-out 259200, the version, status 1.
    CUserLoginReq userLoginReq() const;

private:
    int64_t status_ = 0;
};

class IMUserLoginRespModel : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;

    uint64_t uid = 0;
    std::optional<std::string> username;
    std::string session;
    std::string vcode_session;
    std::optional<std::string> vcode_pic;
    std::optional<std::string> pc_code;

    IMUserLoginRespModel& createFromUserLoginResp(const CUserLoginResp& resp);
};
