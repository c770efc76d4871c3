#include "net/ServiceHosts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

ServiceHosts& ServiceHosts::shared() {
    static ServiceHosts hosts;
    return hosts;
}

ServiceHosts::ServiceHosts() {
    // The service's own servers are configuration; TESSEL_SERVICE_BASE points all at one.
    const char* base = std::getenv("TESSEL_SERVICE_BASE");
    std::string start = base && *base ? base : "http://127.0.0.1:8080";
    webApi_ = passport_ = map_ = pictureUpload_ = recruitPublish_ = resumeSite_ = fastHire_ = shareInfo_ = image_ =
        fastHireWeb_ = feedback_ = productSite_ = portal_ = featurePages_ = start;
}

std::string ServiceHosts::webApiHost() { std::lock_guard lock(mutex_); return webApi_; }
std::string ServiceHosts::passportHost() { std::lock_guard lock(mutex_); return passport_; }
std::string ServiceHosts::mapHost() { std::lock_guard lock(mutex_); return map_; }
std::string ServiceHosts::pictureUploadUrl() { std::lock_guard lock(mutex_); return pictureUpload_; }
std::string ServiceHosts::recruitPublishHost() { std::lock_guard lock(mutex_); return recruitPublish_; }
std::string ServiceHosts::resumeSiteHost() { std::lock_guard lock(mutex_); return resumeSite_; }
std::string ServiceHosts::fastHireHost() { std::lock_guard lock(mutex_); return fastHire_; }
std::string ServiceHosts::shareInfoHost() { std::lock_guard lock(mutex_); return shareInfo_; }
std::string ServiceHosts::imageHost() { std::lock_guard lock(mutex_); return image_; }
std::string ServiceHosts::fastHireWebHost() { std::lock_guard lock(mutex_); return fastHireWeb_; }
std::string ServiceHosts::feedbackHost() { std::lock_guard lock(mutex_); return feedback_; }
std::string ServiceHosts::productSiteHost() { std::lock_guard lock(mutex_); return productSite_; }
std::string ServiceHosts::portalHost() { std::lock_guard lock(mutex_); return portal_; }
std::string ServiceHosts::featurePagesHost() { std::lock_guard lock(mutex_); return featurePages_; }

void ServiceHosts::setWebApiHost(std::string base) { std::lock_guard lock(mutex_); webApi_ = std::move(base); }
void ServiceHosts::setPassportHost(std::string base) { std::lock_guard lock(mutex_); passport_ = std::move(base); }
void ServiceHosts::setMapHost(std::string base) { std::lock_guard lock(mutex_); map_ = std::move(base); }
void ServiceHosts::setPictureUploadUrl(std::string base) { std::lock_guard lock(mutex_); pictureUpload_ = std::move(base); }
void ServiceHosts::setRecruitPublishHost(std::string base) { std::lock_guard lock(mutex_); recruitPublish_ = std::move(base); }
void ServiceHosts::setResumeSiteHost(std::string base) { std::lock_guard lock(mutex_); resumeSite_ = std::move(base); }
void ServiceHosts::setFastHireHost(std::string base) { std::lock_guard lock(mutex_); fastHire_ = std::move(base); }
void ServiceHosts::setShareInfoHost(std::string base) { std::lock_guard lock(mutex_); shareInfo_ = std::move(base); }
void ServiceHosts::setImageHost(std::string base) { std::lock_guard lock(mutex_); image_ = std::move(base); }
void ServiceHosts::setFastHireWebHost(std::string base) { std::lock_guard lock(mutex_); fastHireWeb_ = std::move(base); }
void ServiceHosts::setFeedbackHost(std::string base) { std::lock_guard lock(mutex_); feedback_ = std::move(base); }
void ServiceHosts::setProductSiteHost(std::string base) { std::lock_guard lock(mutex_); productSite_ = std::move(base); }
void ServiceHosts::setPortalHost(std::string base) { std::lock_guard lock(mutex_); portal_ = std::move(base); }
void ServiceHosts::setFeaturePagesHost(std::string base) { std::lock_guard lock(mutex_); featurePages_ = std::move(base); }

std::string ServiceHosts::payCentreHost() { std::lock_guard lock(mutex_); return payCentre_; }
std::string ServiceHosts::payCentreHttpHost() { std::lock_guard lock(mutex_); return payCentreHttp_; }
void ServiceHosts::setPayCentreHost(std::string base) { std::lock_guard lock(mutex_); payCentre_ = std::move(base); }
void ServiceHosts::setPayCentreHttpHost(std::string base) { std::lock_guard lock(mutex_); payCentreHttp_ = std::move(base); }

std::string ServiceHosts::businessWebHost() { std::lock_guard lock(mutex_); return businessWeb_; }
void ServiceHosts::setBusinessWebHost(std::string base) { std::lock_guard lock(mutex_); businessWeb_ = std::move(base); }

void ServiceHosts::pointAllAt(const std::string& base) {
    std::lock_guard lock(mutex_);
    webApi_ = passport_ = map_ = pictureUpload_ = recruitPublish_ = resumeSite_ = fastHire_ = shareInfo_ = image_ =
        fastHireWeb_ = feedback_ = productSite_ = portal_ = featurePages_ = base;
}

bool ServiceHosts::isTicketHost(const std::string& url) {
    std::string host = lower(hostOf(url));
    if (host.empty()) return false;
    const auto hosts = ticketHosts();
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

std::vector<std::string> ServiceHosts::ticketHosts() {
    std::vector<std::string> hosts;
    std::lock_guard lock(mutex_);
    for (const auto* base : {&webApi_, &passport_, &recruitPublish_, &resumeSite_, &fastHire_, &shareInfo_, &feedback_,
                              &productSite_, &portal_, &payCentre_, &payCentreHttp_, &businessWeb_}) {
        std::string host = base->empty() ? std::string() : lower(hostOf(*base));
        if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(std::move(host));
    }
    return hosts;
}

std::string ServiceHosts::hostOf(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}
