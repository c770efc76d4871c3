/*
 * Adds the user's, the device's and the app's data to what KdHTTPClient sends, and keeps the login
 * ticket current from what comes back. The constructor merges the common parameters and header
 * fields once, so a client carries the values of the moment it was made. wrapSuccess is the hook
 * the base applies to the caller's success block, and it looks for a new ticket before that block
 * runs. Both directions meet in IMMemMgr: a ticket stored there by one reply is in the parameters
 * of the next client made.
 */
#include "net/IMHTTPClient.h"

#include "base/IMUtility.h"
#include "net/ServiceHosts.h"
#include "net/TicketCookie.h"
#include "shell/state/IMPushManager.h"
#include "foundation/Bundle.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Six decimals whatever the value: 31.2304 becomes "31.230400".
std::string decimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// The membership flag read as an integer: a number, or a text that starts with one.
std::optional<long long> integerFlag(const fd::Value& flag) {
    if (flag.is_number_integer()) return flag.get<long long>();
    if (flag.is_number_float()) return static_cast<long long>(flag.get<double>());
    if (flag.is_boolean()) return flag.get<bool>() ? 1 : 0;
    // atoll reads leading digits and gives 0 when there are none, so "1abc" is 1 and "abc" is 0;
    // such a text is therefore not told apart from a real 0.
    if (flag.is_string()) return std::atoll(flag.get<std::string>().c_str());
    return std::nullopt;
}

}  // namespace

// With null parameters the client still gets the common ones, because commonParameters starts from
// an empty object then.
std::shared_ptr<IMHTTPClient> IMHTTPClient::init() { return initWithURLParameters("", nullptr); }

std::shared_ptr<IMHTTPClient> IMHTTPClient::initWithURL(const std::string& url) {
    return initWithURLParametersTimeOutDataType(url, nullptr, kDefaultTimeout, kJSON);
}

std::shared_ptr<IMHTTPClient> IMHTTPClient::initWithURLParameters(const std::string& url, const fd::Value& parameters) {
    return initWithURLParametersTimeOutDataType(url, parameters, kDefaultTimeout, kJSON);
}

std::shared_ptr<IMHTTPClient> IMHTTPClient::initWithURLParametersDataType(const std::string& url,
                                                                          const fd::Value& parameters,
                                                                          unsigned dataType) {
    return initWithURLParametersTimeOutDataType(url, parameters, kDefaultTimeout, dataType);
}

std::shared_ptr<IMHTTPClient> IMHTTPClient::initWithURLParametersTimeOut(const std::string& url,
                                                                         const fd::Value& parameters, double timeout) {
    return initWithURLParametersTimeOutDataType(url, parameters, timeout, kJSON);
}

std::shared_ptr<IMHTTPClient> IMHTTPClient::initWithURLParametersTimeOutDataType(const std::string& url,
                                                                                 const fd::Value& parameters,
                                                                                 double timeout, unsigned dataType) {
    // The client must be owned by a shared_ptr: the base locks weak_from_this() before sending and
    // sends nothing when that fails.
    return std::make_shared<IMHTTPClient>(url, parameters, timeout, dataType);
}

IMHTTPClient::IMHTTPClient(std::string url, const fd::Value& parameters, double timeout, unsigned dataType)
    : KdHTTPClient(std::move(url), parameters, timeout, dataType) {
    // Replaces the parameters the base has just stored with the merged set. A ticket renewed after
    // this point is not seen by this client.
    urlParameters = commonParameters(parameters);
    setHttpRequestHeader(p_commonHeader());
}

fd::Value IMHTTPClient::commonParameters(const fd::Value& parameters) {
    // Works on a copy, so the caller's value is untouched. A common key overwrites the caller's
    // only when its value is available; without a ticket, for instance, a "userPPU" given by the
    // caller stays.
    fd::Value result = parameters.is_object() ? parameters : fd::Value::object();
    if (auto token = IMPushManager::shareInstance().deviceToken())
        result["tqdtoken"] = IMUtility::hexStrFromBytes(*token);
    IMMemMgr& user = IMMemMgr::sharedInstance();
    if (auto uid = user.uid.get()) result["uid"] = std::to_string(*uid);
    if (user.userPPU && !user.userPPU->empty()) result["userPPU"] = *user.userPPU;
    if (user.zpVipInfo) {
        auto flag = integerFlag(user.zpVipInfo->isvip);
        // Only 0 and 1 are sent on. A flag of 2 sets nothing, while 1, 1.0, true and "1" all give
        // the text "1".
        if (flag && (*flag == 0 || *flag == 1)) result["isvip"] = std::to_string(*flag);
    }
    result["tqsource"] = "14";
    return result;
}

fd::Value IMHTTPClient::ticketParameters() {
    fd::Value result = fd::Value::object();
    const auto& ticket = IMMemMgr::sharedInstance().userPPU;
    if (ticket && !ticket->empty()) result["userPPU"] = *ticket;
    return result;
}

KdHTTPClient::HeaderList IMHTTPClient::p_commonHeader() {
    IMMemMgr& user = IMMemMgr::sharedInstance();
    char rom[64];
    // %g drops trailing zeros and keeps six significant digits, so 64.0 is sent as "64" and 59.5
    // as "59.5".
    std::snprintf(rom, sizeof rom, "%g", static_cast<double>(IMUtility::getMobileStroageSize()));
    return {
        {"zp-phone", IMUtility::getMobileModel()},
        {"zp-osversion", IMUtility::getIOSVersion()},
        {"zp-channelid", "80000"},
        {"zp-uuid", IMUtility::appUID()},
        {"zp-openudid", fd::DeviceIdentifier::value()},
        {"zp-ROM", rom},
        {"zp-version", fd::Bundle::main().version()},
        {"zp-lat", decimal(user.curCoordinate.latitude)},
        {"zp-lon", decimal(user.curCoordinate.longitude)},
        {"zp-netstatus", imNetworkReachabilityStatusString()},
    };
}

void IMHTTPClient::renewTicketFromResponse(const URLResponse& response) {
    auto cookie = response.headerField("Set-Cookie");
    // A reply without a ticket must leave the stored one alone, so everything lacking "PPU=" stops
    // before the assignment below.
    if (!cookie || cookie->empty() || cookie->find("PPU=") == std::string::npos) return;
    // Only the service's own hosts may hand out a ticket.
    if (!ServiceHosts::shared().isTicketHost(response.url)) return;
    // Clients made from now on send this ticket; those already made keep the one they merged in
    // their constructor.
    IMMemMgr::sharedInstance().userPPU = TicketCookie::parsePPUString(*cookie);
}

KdHTTPClient::SuccessBlock IMHTTPClient::wrapSuccess(SuccessBlock success) {
    // A stored reply comes with a null operation, so it renews nothing. The wrapper exists even
    // when the caller gave no block, so the ticket is still taken then. Renewal comes first so
    // that a request made inside the caller's block already carries the new ticket.
    return [success](const Operation& operation, const IMHTTPReply& reply, const std::any& info) {
        if (operation && operation->response) renewTicketFromResponse(*operation->response);
        if (success) success(operation, reply, info);
    };
}
