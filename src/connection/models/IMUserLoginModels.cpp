/*
 * Builds the login body from whichever optional fields hold text, and reads the server's reply
 * into the response model.
 */
#include "connection/models/IMUserLoginModels.h"

#include "foundation/Log.h"

namespace {
bool nonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }
}  // namespace

CUserLoginReq IMUserLoginReqModel::userLoginReq() const {
    CUserLoginReq req;
    // Empty text counts as absent: a username of "" with a cookie set sends the cookie, and with
    // no credential at all an empty session goes out.
    if (nonEmpty(username)) {
        req.set_username(*username);
        req.set_passwd(passwd.value_or(""));
    } else if (nonEmpty(cookie)) {
        req.set_cookie(*cookie);
    } else if (nonEmpty(ppu)) {
        req.set_ppu(*ppu);
    } else {
        req.set_session(session.value_or(""));
    }
    if (nonEmpty(device_token)) req.set_device_token(*device_token);
    req.set_session_timeout(259200);
    req.set_client_version(client_version.value_or(""));
    req.set_status(1);
    return req;
}

IMUserLoginRespModel& IMUserLoginRespModel::createFromUserLoginResp(const CUserLoginResp& resp) {
    uid = resp.uid();
    username = wireText(resp.username());
    // Copied byte for byte, without the cut and UTF-8 check the username gets.
    session = resp.session();
    FD_LOG("uid = %llu", static_cast<unsigned long long>(uid));
    return *this;
}
