// The login proxy's tickets: the passport login, the social ticket refresh and the renewal of
// a ticket the user state lost.
#include "account/AccountSettings.h"
#include "account/IMLoginProxy.h"
#include "account/IMRSAEncryptor.h"
#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "account/XrUtility.h"
#include "base/IMUtility.h"
#include "net/KdHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/UrlOpener.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string text) {
    // The parameter is unsigned because tolower is undefined for negative char values, which bytes
    // above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only http or https pages on the service's own web domains may be opened from the alert.
bool isServiceWebPage(const std::string& url) {
    std::string scheme = lower(fd::UrlOpener::schemeOf(url));
    if (scheme != "http" && scheme != "https") return false;
    std::string host = lower(ServiceHosts::hostOf(url));
    if (host.empty()) return false;
    for (const auto& domain : AccountSettings::shared().riskAlertDomains()) {
        std::string d = lower(domain);
        // A subdomain must end in the domain with a dot just before it. For the domain
        // "site.test", "a.site.test" passes and "mysite.test" does not. The size test comes first,
        // as it keeps both subtractions from wrapping below zero.
        if (host == d || (host.size() > d.size() && host.compare(host.size() - d.size(), d.size(), d) == 0 &&
                          host[host.size() - d.size() - 1] == '.'))
            return true;
    }
    return false;
}

std::string textOrWholeNumber(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number()) return std::to_string(static_cast<int64_t>(value.get<double>()));
    return "";
}

}  // namespace

std::optional<std::string> IMLoginProxy::parsePPUString(const std::string& setCookie) {
    return XrUtility::parsePPUString(setCookie);
}

void IMLoginProxy::getPPUFromPassportQvcom(bool flag) { sendPassportLogin(flag ? PassportMode::Login : PassportMode::Refresh); }

// The mode decides what follows the request. Login reports each failure to the flow and goes on to
// step 1, Refresh stays silent on a failed request or refusal and otherwise goes on to step 10,
// and Renew just stores the ticket without moving the flow.
void IMLoginProxy::sendPassportLogin(PassportMode mode) {
    IMRSAEncryptor encryptor;
    if (!encryptor.getPublicKey()) {
        // Without the shipped key the password cannot travel; a login says so at once.
        if (mode == PassportMode::Login) loginFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1);
        return;
    }
    std::string account = curUserName.value_or("");
    std::string p3 = encryptor.rsaEncryptString(curPwd.value_or(""));
    auto client = KdHTTPClient::initWithURLParameters(
        PassportForm::url(),
        PassportForm::parameters(account, fd::DeviceIdentifier::value(), p3, PassportForm::kSourceLogin));
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    // Remembered so that handlePassportReply can tell whether another run has begun while the
    // request was under way.
    uint64_t run = runSerial_;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [weak, mode, run](const KdHTTPClient::Operation& operation, const IMHTTPReply& reply, const std::any&) {
            // A reply that is not JSON is passed on as null, so the code check sees it in the same
            // way as any other reply.
            if (auto self = weak.lock())
                self->handlePassportReply(mode, run, operation,
                                          reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [weak, mode](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            auto self = weak.lock();
            if (self && mode == PassportMode::Login) self->loginFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1);
        });
}

void IMLoginProxy::handlePassportReply(PassportMode mode, uint64_t run, const std::shared_ptr<IMHTTPRequestOperation>& operation,
                                       const fd::Value& reply) {
    const bool login = mode == PassportMode::Login;
    auto code = PassportForm::codeOf(reply);
    if (code != 0) {
        // A refused refresh or renewal ends here: the stored ticket stays and the screen hears
        // nothing.
        if (!login) return;
        auto refusal = PassportForm::refusalForCode(code);
        // The flow is told of the failure first; the alert comes on top, and only for refusals
        // that have a default alert text. The server's errorMsg replaces that text when it is
        // usable.
        loginFlowFailedWithErrorCode(refusal.message, refusal.delegateCode);
        if (!refusal.alertDefault.empty()) {
            const fd::Value& errorMsg = reply.contains("errorMsg") ? reply["errorMsg"] : fd::Value();
            std::string title = PassportForm::isUsableText(errorMsg) ? errorMsg.get<std::string>() : refusal.alertDefault;
            showAccountRiskAlert(title, reply.contains("url") ? reply["url"] : fd::Value());
        }
        return;
    }
    // The ticket travels in the Set-Cookie header and not in the JSON body, so a login with code 0
    // still fails when the header is missing or holds no ticket.
    std::string cookie;
    if (operation && operation->response) cookie = operation->response->headerField("Set-Cookie").value_or("");
    if (cookie.empty() && login) {
        loginFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1);
        return;
    }
    auto& mem = IMMemMgr::sharedInstance();
    mem.userPPU = parsePPUString(cookie);
    if ((!mem.userPPU || mem.userPPU->empty()) && login) {
        loginFlowFailedWithErrorCode(PassportForm::kGenericFailure, -1);
        return;
    }
    // Set before the flow moves on, so that the next step already finds the new id.
    if (reply.contains("userId")) uidNormal = textOrWholeNumber(reply["userId"]);
    if (mode == PassportMode::Login) {
        // A run started since the request leaves this reply with the ticket only. The offline
        // fetch of an earlier run reporting its end (step 3) is no new run.
        if (run == runSerial_ && (curFlowStatus_ == 5 || curFlowStatus_ == 3)) loginFlowControllerWithObject(1);
    } else if (mode == PassportMode::Refresh) {
        loginFlowControllerWithObject(10);
    }
}

void IMLoginProxy::showAccountRiskAlert(const std::string& text, const fd::Value& url) {
    std::string page = PassportForm::isUsableText(url) ? url.get<std::string>() : std::string();
    // The page is captured by value because the callback runs after this method has returned. Only
    // answer 1 opens it, and only once the address has passed isServiceWebPage; without a usable
    // address the alert just shows its text.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", text, "", [page](int index, std::optional<std::string>) {
        if (index != 1 || page.empty() || !isServiceWebPage(page)) return;
        auto& opener = fd::UrlOpener::shared();
        if (opener.canOpenURL(page)) opener.openURL(page);
    });
}

// With flag true the ticket is only stored; with false the flow also goes on to step 10. An absent
// or empty ticket changes nothing.
void IMLoginProxy::getPPUBy3rdUid(bool flag) {
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    LoginPassPortProxy().getPPUAnd3rdType(
        uid3rd.value_or(""), type3rd,
        [weak, flag](const std::optional<std::string>& ticket) {
            auto self = weak.lock();
            if (!self || !ticket || ticket->empty()) return;
            // A copy is kept in the proxy beside the one in IMMemMgr, which the other ticket paths
            // also write.
            self->ppuOf3rd = ticket;
            IMMemMgr::sharedInstance().userPPU = ticket;
            if (!flag) self->loginFlowControllerWithObject(10);
        },
        nullptr);
}

// Picks the flow step by login type, 8 for kLogin3rd and 5 for kLoginAccount, and hands the flag
// through. Any other type does nothing.
void IMLoginProxy::getPPU(bool flag) {
    if (curLoginType_ == kLogin3rd)
        loginFlowControllerWithObject(8, flag);
    else if (curLoginType_ == kLoginAccount)
        loginFlowControllerWithObject(5, flag);
}

// Puts back what the user state may have lost, and leaves a membership or ticket that is still
// there alone. The membership is looked at first, because the method returns as soon as it finds a
// ticket.
void IMLoginProxy::renewTicketIfCleared() {
    auto& mem = IMMemMgr::sharedInstance();
    if (!mem.zpVipInfo) {
        if (auto cached = getModelWithZPVIPInfo()) mem.zpVipInfo = cached;
    }
    if (mem.userPPU && !mem.userPPU->empty()) return;
    // The connection login goes on at once; the ticket follows for the HTTP requests.
    switch (curLoginType_) {
    // This login type needs no request: the ticket kept in the proxy is copied back.
    case kLoginVRN: mem.userPPU = ppuOfVRN; break;
    case kLogin3rd: loginFlowControllerWithObject(8, true); break;
    default: sendPassportLogin(PassportMode::Renew); break;
    }
}
