/*
 * Decides whether a request the app sent is one its table lists. Each listed path is cut into the
 * literal parts around its printf conversions, and a sent path fits when those parts follow one
 * another with non-empty text free of slashes between them. AppRequests::unlisted splits the sent
 * address into origin and path, finds the host keys at that origin, takes each key's base off the
 * path and looks for a row of the same key, method and shape. An empty result means there is
 * nothing to report; a text is the line to report. The table and its cached shapes are built on
 * first use and only read afterwards.
 */
#include "AppRequests.h"

#include "net/HostGate.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>
#include <string_view>

namespace tessel {

// The list is a local static, initialised once on the first call even when several threads arrive
// together. Each call returns the same vector, so references to its rows stay valid and unlisted
// can pair its cached shapes with the rows by index.
const std::vector<AppRequest>& AppRequests::all()
{
    // Matching reads the key, the method and the named path of a row; the path to send plays no
    // part in it. The key counts, so a path served under two keys needs a row for each, as
    // "/picturechat/photo/%s" has under web_api and recruit_publish. Slashes count too:
    // "/leavewordsubmit/" does not admit "/leavewordsubmit", and "//userauth/pp/%s" does not admit
    // a path with a single leading slash. Queries do not belong in a row, because unlisted removes
    // them before it compares.
    static const std::vector<AppRequest> list = {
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
        // The kept pictures, fetched from the eight picture hosts (which reach the upload host)
        // in the folders the uploads name, at the small size too.
        {"picture_upload", "GET", "/userauth/pp/%s", "/userauth/pp/PICTURE"},
        {"picture_upload", "GET", "/bidding/tiny/%s", "/bidding/tiny/PICTURE"},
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
        {"web_api", "GET", "/doduzor/forwardingnologin/agelist"},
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
        {"web_api", "GET", "/doduzor/forwarding/getcompanyindustry"},
        // Named by the company item's screen, joined at run time.
        {"web_api", "GET", "/doduzor/forwarding/getnob"},
        {"web_api", "GET", "/doduzor/forwarding/getcompanysize"},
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
        // Addresses the replies name: pictures, pages and files on the hosts that gave them.
        {"web_api", "GET", "/operation/launch.png"},
        {"web_api", "GET", "/operation/popwin.png"},
        {"web_api", "GET", "/operation/banner.png"},
        {"web_api", "GET", "/operation/lottery.html"},
        {"web_api", "GET", "/circle/banner.png"},
        {"web_api", "GET", "/circle/avatar/%s", "/circle/avatar/3.png"},
        {"web_api", "GET", "/circle/card/%s", "/circle/card/1.png"},
        {"web_api", "GET", "/pic/%s", "/pic/1.png"},
        {"web_api", "GET", "/tessel/team/1.html"},
        {"web_api", "GET", "/tessel/team/1.png"},
        {"web_api", "GET", "/doduzor/jobpage"},
        {"web_api", "GET", "/fastjob"},
        {"web_api", "GET", "/picturechat/photo/%s", "/picturechat/photo/20000101.png"},
        {"recruit_publish", "GET", "/picturechat/photo/%s", "/picturechat/photo/20000101.png"},
        {"resume_site", "GET", "/resume/%s", "/resume/5101.html"},
        {"fast_hire", "GET", "/zvresume"},
        {"circle_thumb", "GET", "/circle/tiny/%s", "/circle/tiny/3_2.png"},
        {"circle_thumb", "GET", "//userauth/pp/%s", "//userauth/pp/PICTURE"},
        {"circle_full", "GET", "/circle/big/%s", "/circle/big/3_2.png"},
        {"circle_full", "GET", "//userauth/pp/%s", "//userauth/pp/PICTURE"},
        {"circle_picture", "GET", "/circle/big/%s", "/circle/big/3_2.png"},
        {"portal", "GET", "/"},
        {"portal", "GET", "/share"},
        {"business_web", "GET", "/cube/m/pm/rules"},
        {"template_site", "GET", "/zp/category/categorys.zip"},
    };
    return list;
}

namespace {

// The length of the printf conversion starting at `at` ("%lld", "%.2f", "%@"), or 0.
size_t conversionAt(std::string_view named, size_t at)
{
    // `at` must lie inside the text, since the character is read without a bounds check; shapeOf's
    // loop condition ensures it.
    if (named[at] != '%')
        return 0;
    // Skips flags, width and precision without checking their order, as only the length of the
    // conversion matters. For "%.2f" at 0, `i` goes from 1 past "." and "2" to 3, "f" matches
    // there, and the result is 3 + 1 - 0 = 4.
    size_t i = at + 1;
    while (i < named.size() && (named[i] == '-' || named[i] == '+' || named[i] == ' ' || named[i] == '.' ||
                                (named[i] >= '0' && named[i] <= '9')))
        ++i;
    // None of these endings is a prefix of another, so their order does not affect the result.
    // When the text ends right after the "%" or its digits, `i` equals the size, substr gives an
    // empty view and nothing matches.
    for (std::string_view length : {"lld", "llu", "ld", "lu", "zu", "d", "u", "f", "s", "@"})
        if (named.substr(i, length.size()) == length)
            return i + length.size() - at;
    // A "%" with no known ending is no conversion: the caller then keeps it as an ordinary
    // character of the literal.
    return 0;
}

// The named path as the literal parts around its conversions; each conversion stands for one
// segment (one or more characters other than "/").
std::vector<std::string> shapeOf(const AppRequest& request)
{
    std::string named = request.named;
    // Rows such as "mobile/getcode" are written without the leading slash, while the paths
    // compared with them begin with one. Adding it here gives every shape a first part that starts
    // with "/", which unlisted relies on when it takes a base off a path.
    if (named.empty() || named[0] != '/')
        named = "/" + named;
    // Starts with one empty part, so back() is valid from the first character and there is one
    // part more than there are conversions. "/waitload/%s/1002" gives "/waitload/" and "/1002";
    // "/pic/%s" gives "/pic/" and an empty last part, which fits then takes as the end of the
    // path.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < named.size();) {
        if (const size_t length = conversionAt(named, i)) {
            // Opens the next literal. Two conversions side by side would leave an empty part
            // between them, which fits accepts at any position.
            parts.emplace_back();
            i += length;
        } else {
            parts.back() += named[i++];
        }
    }
    return parts;
}

// Whether `path` from `at` on is parts[part] and what follows it, a segment between each two.
bool fits(const std::vector<std::string>& parts, size_t part, std::string_view path, size_t at)
{
    // `part` must be a valid index and `at` no greater than the path's size, or compare throws.
    // Both hold for the first call with 0 and 0, and the recursion keeps them so.
    const std::string& literal = parts[part];
    // compare shortens the range to what is left of the path, so a remainder shorter than the
    // literal is unequal rather than an error.
    if (path.compare(at, literal.size(), literal) != 0)
        return false;
    at += literal.size();
    // After the last literal the path must be used up; without this test a listed path would also
    // admit every longer path that begins with it.
    if (part + 1 == parts.size())
        return at == path.size();
    // Tries each length for the varying text, shortest first, and goes back for a longer one when
    // the rest does not fit. `end` starts at at + 1, so the text has at least one character, and
    // path[end - 1], the character just taken in, must not be a slash. For "/waitload/%s/1002" and
    // "/waitload/10000001/1002", `at` is 10 after the first literal, `end` grows from 11 to 18,
    // and "/1002" then ends exactly at the path's size, 23.
    for (size_t end = at + 1; end <= path.size() && path[end - 1] != '/'; ++end)
        if (fits(parts, part + 1, path, end))
            return true;
    return false;
}

bool fits(const std::vector<std::string>& shape, std::string_view path)
{
    return fits(shape, 0, path, 0);
}

}  // namespace

// Cuts the row's path anew on each call, whereas unlisted keeps the shapes of the whole table. The
// path has to start with "/", because every shape does.
bool AppRequests::matches(const AppRequest& request, const std::string& path)
{
    return fits(shapeOf(request), path);
}

namespace {

// "scheme://host:port" and the path of an address, its query left out.
std::pair<std::string, std::string> originAndPath(const std::string& url)
{
    // An address without "://" gives an empty origin, which unlisted treats as no address at all.
    // The values of its table that are no URLs, such as a bare domain, fall out the same way.
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    // Searching from scheme + 3 passes over the two slashes of "://". "?" and "#" end the origin
    // as well, since a query may follow the host directly.
    const size_t slash = url.find_first_of("/?#", scheme + 3);
    if (slash == std::string::npos)
        return {url, "/"};
    const std::string origin = url.substr(0, slash);
    std::string path = url.substr(slash, url.find_first_of("?#", slash) - slash);
    return {origin, path.empty() || path[0] != '/' ? "/" + path : path};
}

}  // namespace

// Works in two steps: first which keys the address belongs to, then whether one of them lists the
// request. Both "no key here" and "listed" return nothing, so a caller cannot tell them apart.
// Origins are compared as text, so the sent address and the setting must write host and port
// alike.
std::optional<std::string> AppRequests::unlisted(const ServiceAddresses::Table& addresses,
                                                 const std::string& method, const std::string& url)
{
    const auto [origin, path] = originAndPath(url);
    if (origin.empty())
        return std::nullopt;
    // The keys found at this address. They decide whether there is anything to report and are
    // named in the line.
    std::vector<std::string> keys;
    bool listed = false;
    // The eight picture hosts are reached on the picture upload's address: their paths count
    // under its key.
    const std::string host = HostGate::hostOf(url);
    bool pictureHost = false;
    // A table without the image domain has no picture hosts, and every address then goes by its
    // origin alone.
    if (const auto domain = addresses.find(ServiceAddresses::kImageDomain); domain != addresses.end())
        for (const auto& label : IMMemMgr::imageHostLabels())
            pictureHost = pictureHost || host == label + "." + domain->second;
    for (const auto& [key, address] : addresses) {
        const auto [keyOrigin, basePath] = originAndPath(address);
        // For a picture host only the picture_upload key counts, whatever origin that key has,
        // because the name the app asked for differs from the upload address that answers. For
        // other hosts the origins must be equal; `origin` is not empty here, so a value that is no
        // URL cannot match.
        if (pictureHost ? key != "picture_upload" : keyOrigin != origin)
            continue;
        // Recorded before the base is compared, so the reported line also names keys at this
        // origin whose base does not lead to the path.
        keys.push_back(key);
        // The path from the key's base on ("/x/" as a base leaves "/name" of "/x/name").
        std::string base = basePath;
        // Taking off the trailing slashes leaves the slash at the head of the rest, where the
        // shapes expect it: base "/x/" becomes "/x" and "/x/name" leaves "/name". A base of "/"
        // becomes empty, and the whole path is compared.
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        // This is a plain prefix test, which "/xy/name" also passes for the base "/x". Its rest,
        // "y/name", then fits no row, as each shape begins with a slash.
        if (path.rfind(base, 0) != 0)
            continue;
        // Cut once, at the first request that gets this far, instead of for every request checked.
        // The shapes are stored in the order of all(), so shapes[i] belongs to all()[i]; skipping
        // or sorting rows here would break that pairing.
        static const std::vector<std::vector<std::string>> shapes = [] {
            std::vector<std::vector<std::string>> each;
            for (const auto& request : all())
                each.push_back(shapeOf(request));
            return each;
        }();
        const std::string rest = path.substr(base.size());
        // One fitting row under one key is enough. The `!listed` condition ends the search at the
        // first hit and keeps later rows or keys from overwriting it. Methods are compared
        // exactly, so "get" is not "GET".
        for (size_t i = 0; i < all().size() && !listed; ++i)
            listed = key == all()[i].key && method == all()[i].method && fits(shapes[i], rest);
    }
    // Without a key the address is none of the app's own, which is not a matter for this table.
    if (keys.empty() || listed)
        return std::nullopt;
    // The origin is the beginning of the url, so cutting off its length leaves the path with its
    // query. That piece is held to 300 characters so that a long query cannot swell the line.
    std::string line = method + " " + url.substr(origin.size()).substr(0, 300) + " on " + origin + " (";
    for (size_t i = 0; i < keys.size(); ++i)
        line += (i ? ", " : "") + keys[i];
    return line + ")";
}

}  // namespace tessel
