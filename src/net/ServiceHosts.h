#pragma once

#include <string>
#include <vector>

// The service's servers by role, read from where the app keeps every address
// (ServiceAddresses; `tessel` fills it from its settings). Each base is a scheme, host and
// optional port without a closing "/", e.g. "http://127.0.0.1:8080". The login ticket travels
// only to the origins (scheme, host and port) of the web API, the passport and the other ticket
// keys, and only their replies may renew it.
class ServiceHosts {
public:
    static ServiceHosts& shared();

    std::string webApiHost();
    std::string passportHost();
    std::string mapHost();
    std::string pictureUploadUrl();
    // The recruiting publish host ("/tessel/" paths), the resume site (purchase page and its
    // SMS) and the fast-hire host (call-back phone calls).
    std::string recruitPublishHost();
    std::string resumeSiteHost();
    std::string fastHireHost();
    // The share-information service (share texts, the micro-recruiting page; a ticket host) and
    // the image host (the micro-recruiting logo).
    std::string shareInfoHost();
    std::string imageHost();
    // The fast-hire web host (the service's introduction page; not a ticket host).
    std::string fastHireWebHost();
    // The feedback service ("/leavewordsubmit/"), the product site (the help page) and the
    // portal (the share page's home); all three are ticket hosts.
    std::string feedbackHost();
    std::string productSiteHost();
    std::string portalHost();
    // The static feature-introduction pages (plain http; not a ticket host).
    std::string featurePagesHost();

    void setWebApiHost(std::string base);
    void setPassportHost(std::string base);
    void setMapHost(std::string base);
    void setPictureUploadUrl(std::string base);
    void setRecruitPublishHost(std::string base);
    void setResumeSiteHost(std::string base);
    void setFastHireHost(std::string base);
    void setShareInfoHost(std::string base);
    void setImageHost(std::string base);
    void setFastHireWebHost(std::string base);
    void setFeedbackHost(std::string base);
    void setProductSiteHost(std::string base);
    void setPortalHost(std::string base);
    // The pay centre's https address and its plain-HTTP address (result pages, the funds page):
    // both ticket hosts; empty until set, and not moved by pointAllAt.
    std::string payCentreHost();
    std::string payCentreHttpHost();
    void setPayCentreHost(std::string base);
    void setPayCentreHttpHost(std::string base);
    void setFeaturePagesHost(std::string base);
    // The paid-service web pages' host (a ticket host; empty until set, not moved by pointAllAt).
    std::string businessWebHost();
    void setBusinessWebHost(std::string base);
    // Points every service at one base (the local peer).
    void pointAllAt(const std::string& base);

    // Whether the URL's origin (fd::webOrigin: scheme, host and port, the scheme's own port when
    // none is written) is one of the service's own: the web API's, the passport's, the picture
    // upload's (so an upload is its account's) or a recruiting host's, the share-information service's, the feedback service's, the product site's, the
    // portal's, the pay centre's or the paid-service pages'. Another port of the same host is
    // another program's, so it is none of them.
    bool isTicketHost(const std::string& url);
    // The ticket keys' origins (fd::webOrigin), each once.
    std::vector<std::string> ticketOrigins();

    // The host name of a URL text; "" when it has none.
    static std::string hostOf(const std::string& url);

private:
    ServiceHosts() = default;
};
