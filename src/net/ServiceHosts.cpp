/*
 * Gives each server role a getter and setter over one key of the shared ServiceAddresses table; no
 * address is kept here, so a change made in the table shows at the next read. On top of that table
 * it decides which URLs belong to the ticket origins. That check reads the table anew at each
 * call, so moving a host also moves where the ticket may go.
 */
#include "net/ServiceHosts.h"

#include "foundation/AddressText.h"
#include "shell/state/ServiceAddresses.h"

#include <algorithm>
#include <cctype>

namespace {

using A = ServiceAddresses;

std::string of(const char* key) { return A::shared().of(key); }
void set(const char* key, std::string base) { A::shared().set(key, std::move(base)); }

// The keys pointAllAt moves: every host of the service but the pay centre's and the paid-service pages'.
constexpr const char* kMovedTogether[] = {A::kWebApi,     A::kPassport,    A::kMap,         A::kPictureUpload,
                                          A::kRecruitPublish, A::kResumeSite, A::kFastHire, A::kShareInfo,
                                          A::kImageHost,  A::kFastHireWeb, A::kFeedback,    A::kProductSite,
                                          A::kPortal,     A::kFeaturePages};

}  // namespace

ServiceHosts& ServiceHosts::shared() {
    static ServiceHosts hosts;
    return hosts;
}

std::string ServiceHosts::webApiHost() { return of(A::kWebApi); }
std::string ServiceHosts::passportHost() { return of(A::kPassport); }
std::string ServiceHosts::mapHost() { return of(A::kMap); }
std::string ServiceHosts::pictureUploadUrl() { return of(A::kPictureUpload); }
std::string ServiceHosts::recruitPublishHost() { return of(A::kRecruitPublish); }
std::string ServiceHosts::resumeSiteHost() { return of(A::kResumeSite); }
std::string ServiceHosts::fastHireHost() { return of(A::kFastHire); }
std::string ServiceHosts::shareInfoHost() { return of(A::kShareInfo); }
std::string ServiceHosts::imageHost() { return of(A::kImageHost); }
std::string ServiceHosts::fastHireWebHost() { return of(A::kFastHireWeb); }
std::string ServiceHosts::feedbackHost() { return of(A::kFeedback); }
std::string ServiceHosts::productSiteHost() { return of(A::kProductSite); }
std::string ServiceHosts::portalHost() { return of(A::kPortal); }
std::string ServiceHosts::featurePagesHost() { return of(A::kFeaturePages); }

void ServiceHosts::setWebApiHost(std::string base) { set(A::kWebApi, std::move(base)); }
void ServiceHosts::setPassportHost(std::string base) { set(A::kPassport, std::move(base)); }
void ServiceHosts::setMapHost(std::string base) { set(A::kMap, std::move(base)); }
void ServiceHosts::setPictureUploadUrl(std::string base) { set(A::kPictureUpload, std::move(base)); }
void ServiceHosts::setRecruitPublishHost(std::string base) { set(A::kRecruitPublish, std::move(base)); }
void ServiceHosts::setResumeSiteHost(std::string base) { set(A::kResumeSite, std::move(base)); }
void ServiceHosts::setFastHireHost(std::string base) { set(A::kFastHire, std::move(base)); }
void ServiceHosts::setShareInfoHost(std::string base) { set(A::kShareInfo, std::move(base)); }
void ServiceHosts::setImageHost(std::string base) { set(A::kImageHost, std::move(base)); }
void ServiceHosts::setFastHireWebHost(std::string base) { set(A::kFastHireWeb, std::move(base)); }
void ServiceHosts::setFeedbackHost(std::string base) { set(A::kFeedback, std::move(base)); }
void ServiceHosts::setProductSiteHost(std::string base) { set(A::kProductSite, std::move(base)); }
void ServiceHosts::setPortalHost(std::string base) { set(A::kPortal, std::move(base)); }
void ServiceHosts::setFeaturePagesHost(std::string base) { set(A::kFeaturePages, std::move(base)); }

std::string ServiceHosts::payCentreHost() { return of(A::kPayCentre); }
std::string ServiceHosts::payCentreHttpHost() { return of(A::kPayCentreHttp); }
void ServiceHosts::setPayCentreHost(std::string base) { set(A::kPayCentre, std::move(base)); }
void ServiceHosts::setPayCentreHttpHost(std::string base) { set(A::kPayCentreHttp, std::move(base)); }

std::string ServiceHosts::businessWebHost() { return of(A::kBusinessWeb); }
void ServiceHosts::setBusinessWebHost(std::string base) { set(A::kBusinessWeb, std::move(base)); }

// A path on the picture upload address is replaced too, since its key receives the bare base like
// the others. Keys outside kMovedTogether keep their value.
void ServiceHosts::pointAllAt(const std::string& base) {
    for (const char* key : kMovedTogether) set(key, base);
}

bool ServiceHosts::isTicketHost(const std::string& url) {
    const std::string origin = fd::webOrigin(url);
    if (origin.empty()) return false;
    const auto origins = ticketOrigins();
    return std::find(origins.begin(), origins.end(), origin) != origins.end();
}

std::vector<std::string> ServiceHosts::ticketOrigins() {
    std::vector<std::string> origins;
    // A local copy, so the whole list comes from one state of the table even if an address is set
    // during the loop.
    const auto table = A::shared().table();
    // Adding a key here lets the ticket travel to that host. The map, image, fast-hire web and
    // feature page keys are left out on purpose of this list, yet they match as well when they
    // share an origin with a listed key.
    for (const char* key : {A::kWebApi, A::kPassport, A::kPictureUpload, A::kRecruitPublish, A::kResumeSite, A::kFastHire,
                            A::kShareInfo, A::kFeedback, A::kProductSite, A::kPortal, A::kPayCentre, A::kPayCentreHttp,
                            A::kBusinessWeb}) {
        auto it = table.find(key);
        std::string origin = it == table.end() ? std::string() : fd::webOrigin(it->second);
        // Unset keys give an empty origin and are skipped. After pointAllAt, ten of these keys
        // share one base and leave a single entry.
        if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end())
            origins.push_back(std::move(origin));
    }
    return origins;
}

std::string ServiceHosts::hostOf(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    // The authority is cut off before the search for "@" and ":", so those characters in a path or
    // query cannot be taken for part of the host.
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last "@" ends the user information, so an earlier one stays on its left side.
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 address has colons of its own, so it must be handled before the port is cut
    // at the first colon: "[::1]:8080" gives "::1". A missing "]" gives an empty result.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}
