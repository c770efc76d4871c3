// The net over the local peers: every request path the app's code names is served by a local
// peer on the host it is asked of, or left to an outside service on the reviewed list.
#include "tests/support/FreshHome.h"
#include "tests/support/OutsideServices.h"

#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Settings.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One request of the app: the setting key of its host, its method, the path as the code names
// it, and (when that is a pattern or a base) a path to send in its place.
struct Request {
    const char* key;
    const char* method;
    const char* named;
    const char* sent = nullptr;
};

// Every request path the app's code names, by host.
const std::vector<Request>& appRequests() {
    static const std::vector<Request> list = {
        // The account: passport, its secure host, the phone and captcha checks, third-party login.
        {"passport", "POST", "/pso/domclientunionlogin"},
        {"passport", "POST", "/app/vrnlogin_userlist"},
        {"passport", "POST", "/app/vrnlogin"},
        {"passport", "POST", "/appmobileauthcode/getcode"},
        {"passport", "POST", "/appmobilereg/do"},
        {"passport", "GET", "/validatecode"},
        {"passport", "POST", "/forget/mclient/forgetbymobile"},
        {"passport", "POST", "/forget/mclient/checkmobilecode"},
        {"passport", "POST", "/forget/mclient/resetpassword"},
        {"passport", "POST", "/forget/mclient/forgetbyemail"},
        {"phone_check_api", "POST", "/repo/checkphoneV2"},
        {"captcha_api", "POST", "/captcha/getV2"},
        {"passport_secure", "POST", "mobile/getcode", "/mobile/getcode"},
        {"passport_secure", "GET", "validcode/get", "/validcode/get"},
        {"web_api", "GET", "/comm/thirdlogin/getppu"},
        {"web_api", "GET", "/comm/thirdlogin/checkbind"},
        {"web_api", "POST", "/comm/thirdlogin/register"},
        {"web_api", "POST", "/comm/thirdlogin/bind"},
        {"web_api", "GET", "/doduzor/forwarding/getuserinfo2"},
        {"web_api", "GET", "/comm/userinfo"},
        {"web_api", "GET", "/misc/tools/version"},
        {"web_api", "GET", "/misc/tools/login"},
        {"web_api", "GET", "/comm/getunitparam"},
        // The messaging side: the server list, the server time, chat files, post cards.
        {"product_host", "GET", "/server/server_new.xml"},
        {"web_api", "GET", "/comm/gettime"},
        {"picture_upload", "POST", "/upload"},
        {"picture_upload", "POST", "/voiceupload"},
        {"picture_upload", "POST", "/download"},
        {"picture_upload", "POST", "/voicedownload"},
        {"web_api", "GET", "/misc/getpostinfo"},
        // Pictures: the upload service's root (the storage path rides in a header), the pages' upload.
        {"picture_upload", "POST", "/", "/"},
        {"picture_upload", "POST", "/tools/uploadpic/tessel"},
        {"web_api", "POST", "/logreport/batup"},
        // Places and the posting dictionaries.
        {"map", "GET", "/api/map/zbForTess/%f/%f/", "/api/map/zbForTess/116.404000/39.915000/"},
        {"web_api", "GET", "/doduzor/forwarding/getsalarylevels"},
        {"web_api", "GET", "/doduzor/forwarding/getjobtypelist"},
        {"web_api", "GET", "/doduzor/forwarding/getjobtype"},
        {"web_api", "GET", "/doduzor/forwarding/getwelfare"},
        {"web_api", "GET", "/doduzor/forwarding/postwordexperlist"},
        {"web_api", "GET", "/doduzor/forwarding/postedulist"},
        {"web_api", "GET", "/doduzor/forwarding/agelist"},
        {"web_api", "GET", "/doduzor/forwarding/targetarea"},
        {"web_api", "GET", "/doduzor/forwarding/allcities"},
        {"web_api", "GET", "/doduzor/forwardingnologin/allcities"},
        // The employer circle.
        {"web_api", "GET", "/tqjob/dynamic/getcircleentry"},
        {"web_api", "GET", "/tqjob/dynamic/publishstates"},
        {"web_api", "GET", "/tqjob/dynamic/getcirclelist"},
        {"web_api", "GET", "/tqjob/addcomment/praiseoperation"},
        {"web_api", "GET", "/tqjob/addcomment/insertComment"},
        {"web_api", "GET", "/tqjob/addcomment/getmyassesslist"},
        {"web_api", "GET", "/tqjob/dynamic/getstatedetails"},
        {"web_api", "GET", "/tqjob/dynamic/deletestates"},
        {"web_api", "GET", "/tqjob/report/reson"},
        {"web_api", "GET", "/tqjob/report/infocheck"},
        {"web_api", "GET", "/morvel/dynamic/phonehis"},
        {"web_api", "GET", "/tqjob/topic/gettopiclist"},
        // The company.
        {"web_api", "GET", "/doduzor/forwarding/getcompanyinfo2"},
        {"web_api", "POST", "/doduzor/forwarding/setcominfo"},
        // The recruiting hub.
        {"web_api", "GET", "/doduzor/forwarding/messageresumelist"},
        {"web_api", "GET", "/doduzor/forwarding/getselectnumber"},
        {"web_api", "GET", "/doduzor/forwarding/loadstatistics"},
        {"web_api", "GET", "/doduzor/forwarding/getresumefree"},
        {"web_api", "GET", "/doduzor/forwarding/getnewmsgstreamtalents"},
        {"web_api", "GET", "/doduzor/forwarding/smalljob"},
        {"web_api", "GET", "/doduzor/forwarding/loadflags"},
        {"recruit_publish", "GET", "/tessel/getinvitemsgstreamtalents"},
        {"web_api", "GET", "/doduzor/getmsgflow"},
        {"web_api", "GET", "/doduzor/forwarding/getchatresumeinfo"},
        {"web_api", "GET", "/doduzor/forwarding/getjobinfo"},
        {"recruit_publish", "GET", "/tessel/sendinvitation"},
        {"web_api", "GET", "/doduzor/forwarding/getphonenumber"},
        {"recruit_publish", "GET", "/tessel/getnewlookpicturepersonList"},
        {"web_api", "GET", "/doduzor/forwardingnologin/getlookpicturepersonList"},
        {"recruit_publish", "GET", "/tessel/zvpushlookpictureperson"},
        {"recruit_publish", "GET", "/tessel/getalreadylookpicturepersonlist"},
        {"share_info", "GET", "/waitload/%s/1002", "/waitload/10000001/1002"},
        {"image_host", "GET", "/ds/qiye/m/wzp_logo.png"},
        // Invitations.
        {"recruit_publish", "GET", "/tessel/zvpushinviteperson"},
        {"recruit_publish", "GET", "/tessel/getnewinvitelist"},
        {"web_api", "GET", "/doduzor/forwardingnologin/getinvitelist"},
        // Positions and their optimisation.
        {"web_api", "GET", "/doduzor/forwarding/getjoblist"},
        {"web_api", "GET", "/doduzor/forwarding/jobselecttype"},
        {"web_api", "POST", "/doduzor/dooptimized"},
        {"web_api", "POST", "/doduzor/forwarding/cancelpromotion"},
        {"web_api", "POST", "/doduzor/forwarding/close"},
        {"web_api", "POST", "/doduzor/forwarding/positionrecover"},
        {"web_api", "POST", "/doduzor/forwarding/updateappleytime"},
        {"share_info", "POST", "/share/getShareInfo"},
        {"web_api", "POST", "/doduzor/batchdooptimized"},
        {"web_api", "GET", "/doduzor/forwarding/optimizeditems"},
        {"web_api", "GET", "/doduzor/forwarding/yesterdaydata"},
        // The posts of general posting and their paid services.
        {"web_api", "GET", "/comm/getpostlist"},
        {"web_api", "GET", "/comm/transimit/postrefresh"},
        {"web_api", "GET", "/comm/transimit/postdelete"},
        {"web_api", "GET", "/comm/getshorturl"},
        {"web_api", "GET", "/misc/allpostvisitcount"},
        {"web_api", "GET", "/comm/getInfoCount"},
        {"web_api", "GET", "/comm/transimit/refreshprice"},
        {"web_api", "GET", "/business/freerefreshcountandcash"},
        {"web_api", "GET", "/business/getlist"},
        {"web_api", "GET", "/business/cpc/getlist"},
        {"web_api", "GET", "/business/top/getlist"},
        {"web_api", "GET", "/business/advt/getlist"},
        {"web_api", "GET", "/business/getstate"},
        {"business_web", "GET", "/cube/m/pm/%lld/2000/%s", "/cube/m/pm/2/2000/30001"},
        // Promotion: top placement, coupons, intelligent promotion, the balance.
        {"web_api", "GET", "/business/top/getinfo"},
        {"web_api", "GET", "/business/top/gethourlist"},
        {"web_api", "GET", "/business/top/getcost"},
        {"web_api", "GET", "/comm/pmc/balance"},
        {"web_api", "POST", "/business/top/topcommit"},
        {"web_api", "POST", "/business/top/canceltop"},
        {"web_api", "POST", "/business/coupon/getlist"},
        {"web_api", "POST", "/business/coupon/add"},
        {"web_api", "GET", "/business/advt/getentry/"},
        {"web_api", "POST", "/business/advt/commitadvt"},
        {"web_api", "POST", "/business/advt/updatestate"},
        {"top_rules", "GET", "/337.html"},
        // Publishing.
        {"recruit_publish", "GET", "/tessel/canpublishjob"},
        {"web_api", "GET", "/doduzor/getcategoryinfo"},
        {"recruit_publish", "POST", "/tessel/categorypublish"},
        {"recruit_publish", "POST", "/tessel/commonmodify"},
        {"web_api", "GET", "/doduzor/forwarding/matchjob"},
        {"web_api", "GET", "/doduzor/forwarding/getlastedinfo"},
        {"web_api", "POST", "/doduzor/forwarding/batchpublishaddress"},
        {"web_api", "GET", "/doduzor/forwarding/getcompanyjoblist"},
        {"recruit_publish", "POST", "/tessel/getbathpostcout"},
        {"recruit_publish", "POST", "/tessel/commonbatchpublishjob"},
        {"template_site", "GET", "/zp/category/categoryver.xml"},
        {"fast_hire_web", "GET", "/introduce"},
        {"fast_hire", "GET", "quickrecruitenter", "/quickrecruitenter"},
        {"fast_hire", "GET", "getinterviewerlist", "/getinterviewerlist"},
        {"fast_hire", "GET", "getquestionlist", "/getquestionlist"},
        {"fast_hire", "GET", "getjoblist", "/getjoblist"},
        {"fast_hire", "GET", "getinvitationdata", "/getinvitationdata"},
        {"fast_hire", "GET", "sendinterviewinvitation", "/sendinterviewinvitation"},
        {"fast_hire", "GET", "notInterview", "/notInterview"},
        {"fast_hire", "GET", "laidian/call", "/laidian/call"},
        {"fast_hire", "GET", "laidian/cancel", "/laidian/cancel"},
        {"fast_hire", "GET", "zvpublish", "/zvpublish"},
        // Resumes: the detail, downloads, purchases, preferred job seekers, search and the lists.
        {"web_api", "GET", "/doduzor/forwarding/getmatchjoblist"},
        {"web_api", "POST", "/doduzor/forwarding/pushresume"},
        {"web_api", "GET", "/doduzor/forwarding/resumeread"},
        {"web_api", "POST", "/doduzor/forwarding/delresume"},
        {"web_api", "POST", "/doduzor/forwarding/deliveryread"},
        {"web_api", "POST", "/doduzor/forwarding/batchpushresume"},
        {"web_api", "POST", "/doduzor/forwarding/downloadconfirm1"},
        {"web_api", "POST", "/doduzor/downloadresumewithcheck"},
        {"web_api", "GET", "/doduzor/forwarding/cangetphone"},
        {"resume_site", "GET", "tessel/ajax/resumeSendChk", "/tessel/ajax/resumeSendChk"},
        {"resume_site", "GET", "tessel/showresumepackage", "/tessel/showresumepackage"},
        {"web_api", "GET", "/doduzor/forwarding/getjobseekerlist"},
        {"web_api", "POST", "/doduzor/forwarding/pushjobseekerlist"},
        {"web_api", "GET", "/doduzor/forwarding/searchlist"},
        {"web_api", "GET", "/doduzor/forwarding/wordexperlist"},
        {"web_api", "GET", "/doduzor/forwarding/getremains"},
        {"web_api", "GET", "/doduzor/forwardingnologin/searchlist"},
        {"web_api", "GET", "/doduzor/forwardingnologin/wordexperlist"},
        {"web_api", "GET", "/doduzor/forwardingnologin/targetarea"},
        {"web_api", "GET", "/doduzor/forwarding/hotpositionlist"},
        {"web_api", "GET", "/doduzor/forwarding/edulist"},
        {"web_api", "GET", "/doduzor/forwarding/resumelist"},
        {"web_api", "GET", "/doduzor/forwarding/loadgroup"},
        {"web_api", "GET", "/doduzor/forwarding/deliverpositions"},
        // Settings, the desk's operations, the pay centre and the feature pages.
        {"feedback", "GET", "/leavewordsubmit/"},
        {"product_site", "GET", "/mobile/static/cjwtxq.html"},
        {"pay_centre_http", "GET", "/wapaccount"},
        {"web_api", "GET", "/misc/operatenew/getconfnewzp"},
        {"web_api", "GET", "/misc/operatenewzp/getoperatecircle"},
        {"pay_centre", "POST", "/payservice/getinfo"},
        {"pay_centre", "POST", "/payservice/createpay"},
        {"pay_centre", "POST", "/payservice/getorder"},
        {"pay_centre", "POST", "/payservice/checkappbidlimit"},
        {"pay_centre", "POST", "/payservice/createrecharge"},
        {"pay_centre_http", "GET", "/dowapresult"},
        {"feature_pages", "GET", "/static/mogi/tessel1.html"},
        {"feature_pages", "GET", "/static/mogi/tessel2.html"},
        {"feature_pages", "GET", "/static/mogi/tessel3.html"},
    };
    return list;
}

// Texts of the app's code that look like request paths but are not asked of any host.
struct NotARequest {
    const char* text;
    const char* reason;
};

const std::vector<NotARequest>& notRequests() {
    static const std::vector<NotARequest> list = {
        {"/", "a separator joining folders, addresses and storage paths"},
        {"/.", "a folder's own entry, skipped when unpacking"},
        {"//", "the start of an address's host"},
        {"/CacheFile", "a folder under the caches"},
        {"/a/b", "an example in a comment's place: a path the URL reader is tested with"},
        {"/images", "a folder under the caches"},
        {"/operation/launch/", "the launch picture's folder under the documents"},
        {"/id", "a piece of the app store's address"},
        {"/big/", "a size segment of a picture's address, replaced by \"/tiny/\""},
        {"/small/", "a size segment of a picture's address, replaced by \"/tiny/\""},
        {"/tiny/", "a size segment of a picture's address"},
        {"/bidding/big/", "the storage path sent in the upload's \"Pic-Path\" header"},
        {"/userauth/pp/", "the storage path sent in the upload's \"Pic-Path\" header"},
        {"/tessel/", "named in a comment on the hosts"},
        {"/payservice/apppayreturn", "where a payment page returns to: the app stops the page there"},
        {"/doduzor/forwarding/", "the base of the resume lists' and the company's requests"},
        {"/doduzor/forwardingnologin/", "the base of the guest's resume search"},
    };
    return list;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A port nothing listens on now (the operating system's choice).
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace

// Each text of the app's sources that reads like a request path ("/..." in quotes, a query
// left out) is one of the requests above (or the base of some), or not a request (with its
// reason), or left to an outside service: a new request cannot slip past the table.
TEST(ServedPaths, EveryPathTheAppsCodeNamesIsListed) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "TESSEL_SOURCE_DIR must be set (ctest sets it)";
    std::set<std::string> named, known;
    for (const auto& request : appRequests()) named.insert(request.named);
    for (const auto& text : notRequests()) known.insert(text.text);
    for (const auto& outside : outsideServices()) known.insert(outside.path);
    const std::regex literal(R"re("(/[A-Za-z0-9_./%-]*)(\?[^"\\]*)?")re");
    std::vector<std::string> unlisted;
    size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string path = (*it)[1];
            ++scanned;
            if (named.count(path) || known.count(path)) continue;
            unlisted.push_back(path + " (" + fs::relative(entry.path(), source).string() + ")");
        }
    }
    EXPECT_GT(scanned, 100u);
    std::string list;
    for (const auto& path : unlisted) list += "\n  " + path;
    EXPECT_TRUE(unlisted.empty()) << "request paths of the app that tests/tessel/ServedPathsTest.cpp does not list "
                                     "(add each with its host, or give the reason it is none):"
                                  << list;
}

// Each request of the table, sent to the local peers `tessel` starts, with every server of the
// settings on a port of its own and the other services where they default to: no request falls
// to what the peers do not serve. (What each answers is the peers' own tests' and the scenarios'.)
TEST(ServedPaths, ALocalPeerServesEachRequestOnItsHost) {
    freshTestHome("served-paths", "peers");
    tessel::LocalPeers peers;
    std::string error;
    bool started = false;
    // A port found free may be taken before the peers bind it: then other ports.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        std::string json = "{";
        for (const auto& key : tessel::Settings::serverKeys())
            json += "\"" + key + "\": \"" + (key == "pay_centre" ? "https" : "http") + "://127.0.0.1:" +
                    std::to_string(freePort()) + "\", ";
        json += R"("passport_secure": "https://127.0.0.1:0", "messaging_fallback": "127.0.0.1:0"})";
        auto settings = tessel::Settings::fromJson(json, error);
        ASSERT_TRUE(settings) << error;
        started = peers.start(*settings, error);
    }
    ASSERT_TRUE(started) << error;
    const tessel::Settings& settings = peers.settings();

    std::set<std::string> outside;
    for (const auto& service : outsideServices()) outside.insert(service.path);
    std::vector<std::string> failures;
    for (const auto& request : appRequests()) {
        if (outside.count(request.named)) continue;
        const std::string base = settings.address(request.key);
        const std::string path = request.sent ? request.sent : request.named;
        const std::string what = std::string(request.method) + " " + request.key + " " + path;
        if (base.empty()) {
            failures.push_back(what + ": the settings have no such key");
            continue;
        }
        const bool secure = tessel::LocalPeers::localSecurePort(base) != 0;
        const int port = secure ? tessel::LocalPeers::localSecurePort(base) : tessel::LocalPeers::localPort(base);
        std::unique_ptr<httplib::ClientImpl> client;
        if (secure) {
            auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
            tls->enable_server_certificate_verification(false);
            client = std::move(tls);
        } else {
            client = std::make_unique<httplib::ClientImpl>("127.0.0.1", port);
        }
        const size_t before = peers.unserved().size();
        auto reply = std::string(request.method) == "POST"
                         ? client->Post(path, "", "application/x-www-form-urlencoded")
                         : client->Get(path);
        if (!reply) {
            failures.push_back(what + ": no reply (" + httplib::to_string(reply.error()) + ")");
        } else if (peers.unserved().size() != before) {
            failures.push_back(what + ": not served (" + peers.unserved().back() + ")");
        }
    }
    std::string list;
    for (const auto& failure : failures) list += "\n  " + failure;
    EXPECT_TRUE(failures.empty()) << "requests of the app no local peer serves:" << list;
    peers.stop();
}

// What no local peer serves is kept, named by method, path and query, the peer's address and
// the setting keys pointing at it; what a peer serves is not. Scenario runs fail on these.
TEST(ServedPaths, AnUnservedRequestIsKeptWithWhereItWasAsked) {
    freshTestHome("served-paths", "unserved");
    tessel::LocalPeers peers;
    std::string error;
    auto settings = tessel::Settings::fromJson(
        R"({"web_api": "http://127.0.0.1:0", "product_host": "http://127.0.0.1:0", "passport": "http://127.0.0.1:0",
            "picture_upload": "http://127.0.0.1:0", "map": "http://127.0.0.1:0", "pay_centre": "https://127.0.0.1:0",
            "passport_secure": "https://127.0.0.1:0", "messaging_fallback": "127.0.0.1:0"})",
        error);
    ASSERT_TRUE(settings) << error;
    ASSERT_TRUE(peers.start(*settings, error)) << error;
    int told = 0;
    peers.setOnUnserved([&told] { ++told; });
    const int port = tessel::LocalPeers::localPort(peers.settings().address("web_api"));
    httplib::ClientImpl client("127.0.0.1", port);
    auto served = client.Get("/comm/gettime");
    ASSERT_TRUE(served);
    EXPECT_TRUE(peers.unserved().empty());
    auto unserved = client.Get("/nowhere/at/all?x=1");
    ASSERT_TRUE(unserved);
    EXPECT_EQ(unserved->status, 404);
    ASSERT_EQ(peers.unserved().size(), 1u);
    const std::string line = peers.unserved()[0];
    EXPECT_EQ(line.rfind("GET /nowhere/at/all?x=1 on http://127.0.0.1:" + std::to_string(port) +
                             " (product_host, web_api, passport and ",
                         0),
              0u)
        << line;
    EXPECT_EQ(told, 1);

    // What a local program puts in its request line is printed escaped: no byte of it reaches a
    // terminal as a control character.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /x\x1b[2J\x1b]0;owned\x07\\\x7f\xc2\x9b?q=\x01 HTTP/1.1\r\nHost: a\r\n\r\n";
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char reply[512];
    ::recv(sock, reply, sizeof reply, 0);
    ::close(sock);
    ASSERT_EQ(peers.unserved().size(), 2u);
    EXPECT_EQ(peers.unserved()[1].rfind("GET /x\\x1b[2J\\x1b]0;owned\\x07\\x5c\\x7f\\xc2\\x9b?q=\\x01 on http://127.0.0.1:", 0), 0u)
        << peers.unserved()[1];
    peers.setOnUnserved(nullptr);
    peers.stop();
}
