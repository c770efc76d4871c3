// The net over the local peers: every request path the app's code names is served by a local
// peer on the host it is asked of, or left to an outside service on the reviewed list.
#include "tests/tessel/LocalPeerClient.h"
#include "tests/support/FreshHome.h"
#include "tests/support/OutsideServices.h"

#include "foundation/TimeoutFactor.h"
#include "peers/http/messages/PictureChatService.h"
#include "peers/http/server/LocalServerSettings.h"

#include "apps/tessel/AppRequests.h"
#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Settings.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/screens/JobMyPraiseAndCommentVC.h"
#include "hub/picturechat/JobSeePictureChatProxy.h"
#include "shell/state/ServiceAddresses.h"
#include "net/HttpTransport.h"
#include "storage/models/JobModels.h"
#include "ui/Driver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using tessel::AppRequest;
using tessel::AppRequests;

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
        {"resumelist", "the name of a position's resumes, which JobSeekerNetRequest joins to \"/doduzor/forwarding/\""},
    };
    return list;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code without its comments: each comment's characters become blanks, its line breaks stay.
std::string withoutComments(const std::string& code) {
    std::string out = code;
    for (size_t i = 0; i < out.size();) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < out.size() && out[j] != c && out[j] != '\n') j += out[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(out.find("*/", i + 2), out.size() - 2) + 2;
            for (; i < end && i < out.size(); ++i)
                if (out[i] != '\n') out[i] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

// The calls of the app's code that join a base to a name: the file that joins, the call whose
// first argument (a literal) is the name, and the bases it joins with. The bases are on the
// not-a-request list, so each file that names one must be here or in the list of files that
// only hand a base to one of these calls.
struct Join {
    const char* file;
    const char* call;
    std::vector<const char*> bases;
};

const std::vector<Join>& joins() {
    static const std::vector<Join> list = {
        // A guest's twin ("true" as the second argument) also asks the no-login base.
        {"src/resumes/search/JobSearchResumeProxy.cpp", "urlFor",
         {"/doduzor/forwarding/", "/doduzor/forwardingnologin/"}},
        {"src/resumes/seekers/JobSeekerNetRequest.cpp", "requestMethodWithStrAndParamDicTagWithMethod",
         {"/doduzor/forwarding/"}},
        {"src/company/profile/JobCompanyProxy.cpp", "reqCompanyCommonWithCmd", {"/doduzor/forwarding/"}},
    };
    return list;
}

// Files that name a joining base only to hand it to a call above (their constants).
const std::set<std::string>& baseDeclarations() {
    static const std::set<std::string> files = {"src/resumes/search/JobSearchResumeProxy.h",
                                                "src/company/profile/JobCompanyProxy.h"};
    return files;
}

// The request paths a text of the app's code names, each with where it was found: quoted texts
// and raw strings beginning with "/" (a query left out), literals given to a path constant
// ("k...Path"), format strings beginning "%s/" or "%s:%d/" (from the "/" on; "%s/%s" joins a base
// and a name and names no path itself, but the literal or constant it joins as the name is one),
// names appended to a text (".append("name")"), the names handed to the joining calls (with each
// base they are joined to), and the names a file sends through a call of its own: a call that is
// given a path constant ("k...Path") first takes paths, so a literal given to it first is one, and
// so is the value of a constant (of any name) given to it first or joined to a host
// ("...Host() + name"), either branch of a choice ("a ? b : c") given first included. Comments
// are left out.
// The text is a source file with its header (a class's constants are declared in one and sent
// in the other). What the scan cannot see (paths built from data at run time) the runner's check
// of every request sent sees, for what the scenarios run.
struct Named {
    std::string path;
    std::string where;
};

std::vector<Named> pathsNamedIn(const std::string& code, const std::string& file) {
    std::vector<Named> found;
    const std::string text = withoutComments(code);
    static const std::regex literal(R"re("(/[A-Za-z0-9_./%-]*)(\?[^"\\]*)?")re");
    static const std::regex raw(R"re(R"\((/[A-Za-z0-9_./%-]*)(\?[^)"]*)?\)")re");
    static const std::regex constant(R"re(\bk[A-Za-z0-9]*Path\w*\s*(?:\[\s*\])?\s*=\s*"([A-Za-z][A-Za-z0-9_./%-]*)(\?[^"\\]*)?")re");
    static const std::regex format(R"re("%s(?::%d)?(/[A-Za-z0-9_./%-]*)(\?[^"\\]*)?")re");
    static const std::regex appended(R"re(\.append\(\s*"([A-Za-z][A-Za-z0-9_./%-]*)(\?[^"\\]*)?"\s*\))re");
    static const std::regex joinedName(R"re("%s/%s(?:\?[^"\\]*)?"\s*,\s*[^,]+,\s*(?:"([A-Za-z][A-Za-z0-9_./%-]*)(?:\?[^"\\]*)?"|([A-Za-z_]\w*))\s*[,)])re");
    // The constants of the file that hold a name without "/", and the calls of the file given one
    // of them named "k...Path" first (a storage path for a header starts with "/").
    static const std::regex pathTaking(R"re(\b([A-Za-z_]\w*)\(\s*(k[A-Za-z0-9]*Path\w*)\s*[,)])re");
    static const std::regex constantValue(R"re(\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*=\s*"([A-Za-z][A-Za-z0-9_./%-]*)(\?[^"\\]*)?")re");
    static const std::regex joinedToHost(R"re(Host\(\)\s*\+\s*(?:"/"\s*\+\s*)?([A-Za-z_]\w*))re");
    std::set<std::string> calls;
    std::map<std::string, std::string> constants;
    std::vector<std::pair<std::string, std::string>> given;  // call, constant
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // A constant of any name where the line declares one, a "k..." name anywhere.
        const bool declares = line.find("const") != std::string::npos;
        if (line.find("= \"") != std::string::npos || line.find("=\"") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), constantValue), stop; it != stop; ++it) {
                const std::string named = (*it)[1];
                if (declares || (named.size() > 1 && named[0] == 'k' && std::isupper(static_cast<unsigned char>(named[1]))))
                    constants.emplace(named, (*it)[2]);
            }
        if (line.find("Path") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), pathTaking), stop; it != stop; ++it)
                given.emplace_back((*it)[1], (*it)[2]);
    }
    for (const auto& [call, constant] : given)
        if (constants.count(constant)) calls.insert(call);
    std::vector<std::regex> sends;
    // A name given first: a literal or a constant, or a choice of two of them.
    const std::string name = R"re((?:"([A-Za-z][A-Za-z0-9_./%-]*)(?:\?[^"\\]*)?"|([A-Za-z_]\w*)))re";
    for (const auto& call : calls)
        sends.emplace_back("\\b" + call + R"re(\(\s*(?:[^,()?"]*\?\s*)?)re" + name + R"re(\s*(?::\s*)re" + name +
                           R"re(\s*)?[,)])re");
    // Line by line, each pattern only where its mark is: the regular expressions are slow.
    const std::pair<const char*, const std::regex*> shapes[] = {{"\"/", &literal},   {"R\"(/", &raw},
                                                                {"Path", &constant},  {"\"%s", &format},
                                                                {".append(", &appended}};
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const auto& [mark, shape] : shapes) {
            if (line.find(mark) == std::string::npos) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), *shape), stop; it != stop; ++it) {
                const std::string path = (*it)[1];
                if (shape == &format && path.rfind("/%", 0) == 0) continue;
                found.push_back({path, file});
            }
        }
        auto addConstant = [&](const std::string& name, const std::string& how) {
            // A "k...Path" constant's value is read where it is given.
            const auto value = constants.find(name);
            if (value != constants.end() && name.find("Path") == std::string::npos)
                found.push_back({value->second, file + " via " + how});
        };
        for (size_t i = 0; i < sends.size(); ++i) {
            const std::string& call = *std::next(calls.begin(), long(i));
            if (line.find(call + "(") == std::string::npos) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), sends[i]), stop; it != stop; ++it)
                for (int branch : {1, 3}) {
                    if ((*it)[branch].matched) found.push_back({(*it)[branch], file + " via " + call});
                    else if ((*it)[branch + 1].matched) addConstant((*it)[branch + 1], call);
                }
        }
        if (line.find("Host()") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), joinedToHost), stop; it != stop; ++it)
                addConstant((*it)[1], "a host");
        if (line.find("\"%s/%s") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), joinedName), stop; it != stop; ++it) {
                if ((*it)[1].matched) found.push_back({(*it)[1], file + " via a base"});
                else addConstant((*it)[2], "a base");
            }
        for (const auto& join : joins()) {
            if (line.find(join.call) == std::string::npos) continue;
            const std::regex call("\\b" + std::string(join.call) + R"re(\(\s*"([A-Za-z0-9_./-]+)"\s*(,\s*(true|false))?)re");
            for (std::sregex_iterator it(line.begin(), line.end(), call), stop; it != stop; ++it) {
                const bool guestTwin = (*it)[3] == "true";
                for (size_t i = 0; i < join.bases.size(); ++i)
                    if (i == 0 || guestTwin)
                        found.push_back({join.bases[i] + std::string((*it)[1]), file + " via " + join.call});
            }
        }
    }
    return found;
}

std::vector<std::string> unlistedIn(const std::vector<Named>& found) {
    std::set<std::string> named, known;
    for (const auto& request : AppRequests::all()) named.insert(request.named);
    for (const auto& text : notRequests()) known.insert(text.text);
    for (const auto& outside : outsideServices()) known.insert(outside.path);
    std::vector<std::string> unlisted;
    for (const auto& path : found)
        if (!named.count(path.path) && !known.count(path.path)) unlisted.push_back(path.path + " (" + path.where + ")");
    return unlisted;
}

}  // namespace

// Each text of the app's sources that reads like a request path, in any of the shapes the code
// builds requests with, is one of the table's requests (or the base of some), or not a request
// (with its reason), or left to an outside service: a new request cannot slip past the table.
TEST(ServedPaths, EveryPathTheAppsCodeNamesIsListed) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "TESSEL_SOURCE_DIR must be set (ctest sets it)";
    std::vector<Named> found;
    std::vector<std::string> unjoined;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string text = readFile(entry.path());
        const std::string file = fs::relative(entry.path(), source).string();
        // A source file is read with its header, whose constants it sends.
        fs::path header = entry.path();
        header.replace_extension(".h");
        const bool withHeader = extension == ".cpp" && fs::exists(header);
        auto some = pathsNamedIn(withHeader ? readFile(header) + "\n" + text : text, file);
        found.insert(found.end(), some.begin(), some.end());
        const bool joinsHere = std::any_of(joins().begin(), joins().end(),
                                           [&file](const Join& join) { return file == join.file; });
        const std::string code = withoutComments(text);
        for (const char* base : {"\"/doduzor/forwarding/\"", "\"/doduzor/forwardingnologin/\""})
            if (code.find(base) != std::string::npos && !joinsHere && !baseDeclarations().count(file))
                unjoined.push_back(file);
    }
    EXPECT_GT(found.size(), 100u);
    std::string list;
    for (const auto& path : unlistedIn(found)) list += "\n  " + path;
    EXPECT_TRUE(list.empty()) << "request paths of the app that apps/tessel/AppRequests.cpp does not list "
                                 "(add each with its host, or give the reason it is none in "
                                 "tests/tessel/ServedPathsTest.cpp):"
                              << list;
    std::string files;
    for (const auto& file : unjoined) files += "\n  " + file;
    EXPECT_TRUE(files.empty()) << "files that join a name to a base of the web API's commands, which the scan "
                                  "cannot follow (name the joining call in joins()):"
                               << files;
}

// The scan reads each shape the code asks with: a case per shape, with the path it must list.
TEST(ServedPaths, TheScanReadsEveryShapeOfPath) {
    const struct {
        const char* code;
        std::vector<std::string> paths;
    } cases[] = {
        {R"(get(host + "/comm/gettime?x=1");)", {"/comm/gettime"}},
        {R"(static constexpr const char* kReportPath = "getinterviewreport";)", {"getinterviewreport"}},
        {R"(static constexpr char kListPath[] = "tessel/ajax/list?a=1";)", {"tessel/ajax/list"}},
        {R"(stringWithFormat("%s/videoupload?sid=%s", base.c_str(), sid);)", {"/videoupload"}},
        {R"(resumeListURL = urlFor("agelistv2", true);)",
         {"/doduzor/forwarding/agelistv2", "/doduzor/forwardingnologin/agelistv2"}},
        {R"(remainsURL = urlFor("getremains", false);)", {"/doduzor/forwarding/getremains"}},
        {R"(requestMethodWithStrAndParamDicTagWithMethod("edulist2", fd::Value(), kEducation, "GET");)",
         {"/doduzor/forwarding/edulist2"}},
        {R"(proxy->reqCompanyCommonWithCmd("getnob2");)", {"/doduzor/forwarding/getnob2"}},
        {R"(const char* kTitle = "hello"; label("text");)", {}},
        // A file's own call that sends path constants sends the literals and constants given to it.
        {R"(static constexpr const char* kEntryPath = "quickrecruitenter";
            entryUrl = send(kEntryPath, params, block);
            refusedUrl = send("notinterview2", params, block);)",
         {"notinterview2", "quickrecruitenter"}},
        {R"(static constexpr const char* kEntryPath = "quickrecruitenter";
            static constexpr const char* kVideoUpload = "videoupload";
            static constexpr const char* kTitle = "hello";
            entryUrl = send(kEntryPath, params, block);
            videoUrl = send(kVideoUpload, params, block);
            setTitle(kTitle);)",
         {"quickrecruitenter", "videoupload"}},
        {R"(static constexpr const char* kVideoUpload = "videoupload";
            url = ServiceHosts::shared().webApiHost() + "/" + kVideoUpload;)",
         {"/", "videoupload"}},
        // A call given a storage path (it starts with "/") for a header takes no request paths.
        {R"(static constexpr const char* kPicturePath = "/bidding/big/";
            request.addValueForHTTPHeaderField(kPicturePath, "Pic-Path");
            request.addValueForHTTPHeaderField("true", "Pic-Flash");)",
         {"/bidding/big/"}},
        {R"(show("hello"); send("notapath", params);)", {}},
        // "%s/%s" joins a base and a name.
        {R"(stringWithFormat("%s/%s", base.c_str(), name.c_str());)", {}},
        {R"(stringWithFormat("%s/%s/upload", base.c_str(), name.c_str());)", {}},
        // Comments name no request.
        {"// the base \"/doduzor/forwarding/\" and \"/comm/nowhere\"\nget(host); /* \"/comm/neither\" */", {}},
        {"const char* kHint = \"// not a comment\"; get(host + \"/comm/gettime\");", {"/comm/gettime"}},
        // A host and port before the path.
        {R"(stringWithFormat("%s:%d/videoupload", host.c_str(), port);)", {"/videoupload"}},
        {R"(stringWithFormat("%s:%d/%s", host.c_str(), port, name.c_str());)", {}},
        // A name appended to an address.
        {R"(std::string url = base; url.append("getlist");)", {"getlist"}},
        // A raw string.
        {"get(host + R\"(/comm/rawpath?x=1)\");", {"/comm/rawpath"}},
        // A constant, or a literal, joined to a base as the name.
        {R"(static constexpr const char* kListName = "getlist";
            url = stringWithFormat("%s/%s", base.c_str(), kListName);)",
         {"getlist"}},
        {R"(url = stringWithFormat("%s/%s", base.c_str(), "getlist");)", {"getlist"}},
        // A constant not named "k...", sent or joined to a host.
        {R"(static constexpr const char* kEntryPath = "quickrecruitenter";
            static const char* listName = "getlist";
            entryUrl = send(kEntryPath, params, block);
            listUrl = send(listName, params, block);)",
         {"getlist", "quickrecruitenter"}},
        {R"(const std::string listName = "getlist";
            url = ServiceHosts::shared().webApiHost() + "/" + listName;)",
         {"/", "getlist"}},
        // Either branch of a choice given first.
        {R"(static constexpr const char* kEntryPath = "quickrecruitenter";
            entryUrl = send(kEntryPath, params, block);
            listUrl = send(guest ? "getlistnologin" : "getlist", params, block);)",
         {"getlist", "getlistnologin", "quickrecruitenter"}},
        {R"(static constexpr const char* kEntryPath = "quickrecruitenter";
            static constexpr const char* kGuestList = "getlistnologin";
            entryUrl = send(kEntryPath, params, block);
            listUrl = send(guest ? kGuestList : "getlist", params, block);)",
         {"getlist", "getlistnologin", "quickrecruitenter"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (const auto& named : pathsNamedIn(c.code, "case")) paths.push_back(named.path);
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> expected = c.paths;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(paths, expected) << c.code;
        // Such a path, new to the table, is named as unlisted.
        for (const auto& path : unlistedIn(pathsNamedIn(c.code, "case")))
            EXPECT_EQ(std::count(c.paths.begin(), c.paths.end(), path.substr(0, path.find(' '))), 1) << path;
    }
    EXPECT_EQ(unlistedIn({{"getinterviewreport", "case"}}).size(), 1u);
    EXPECT_TRUE(unlistedIn({{"quickrecruitenter", "case"}}).empty());
}

// A named path's shape: a conversion stands for one segment; a path without "/" starts at the base.
TEST(ServedPaths, ARequestMatchesTheShapeItsTableEntryNames) {
    const struct {
        AppRequest request;
        const char* path;
        bool matches;
    } cases[] = {
        {{"map", "GET", "/api/map/zbForTess/%f/%f/"}, "/api/map/zbForTess/116.404000/39.915000/", true},
        {{"map", "GET", "/api/map/zbForTess/%f/%f/"}, "/api/map/zbForTess/116.404000/", false},
        {{"map", "GET", "/api/map/zbForTess/%f/%f/"}, "/api/map/zbForTess/1/2/3/", false},
        {{"fast_hire", "GET", "quickrecruitenter"}, "/quickrecruitenter", true},
        {{"fast_hire", "GET", "quickrecruitenter"}, "/quickrecruitenterx", false},
        {{"business_web", "GET", "/cube/m/pm/%lld/2000/%s"}, "/cube/m/pm/2/2000/30001", true},
        {{"business_web", "GET", "/cube/m/pm/%lld/2000/%s"}, "/cube/m/pm/2/2001/30001", false},
        {{"top_rules", "GET", "/337.html"}, "/337xhtml", false},
        {{"web_api", "GET", "/comm/gettime"}, "/comm/gettime", true},
        // Two conversions in one segment share it; each takes at least one character.
        {{"circle_full", "GET", "/circle/big/%s_%.1f.png"}, "/circle/big/1_2_3.5.png", true},
        {{"circle_full", "GET", "/circle/big/%s_%.1f.png"}, "/circle/big/1_.png", false},
        {{"circle_full", "GET", "/circle/big/%s_%.1f.png"}, "/circle/big/1/2_3.png", false},
        // A "%" that starts no conversion is itself.
        {{"web_api", "GET", "/rate/100%/%zu"}, "/rate/100%/7", true},
        {{"web_api", "GET", "/rate/100%/%zu"}, "/rate/1000/7", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppRequests::matches(c.request, c.path), c.matches) << c.request.named << " " << c.path;
}

// A request the app sends is listed only under a key pointing at the address it asks: the map's
// host asked for the hub's "loadflags" is named, with the keys of that address.
TEST(ServedPaths, ARequestSentIsCheckedAgainstTheKeysOfItsAddress) {
    std::string error;
    auto settings = tessel::Settings::fromJson(
        R"({"web_api": "http://127.0.0.1:4001", "map": "http://127.0.0.1:4002", "fast_hire": "http://127.0.0.1:4003/fh",
            "passport": "http://127.0.0.1:4001", "circle_thumb": "http://127.0.0.1:4004/",
            "picture_upload": "http://127.0.0.1:4005"})",
        error);
    ASSERT_TRUE(settings) << error;
    const struct {
        const char* method;
        const char* url;
        const char* line;  // empty: listed, or an address no setting names
    } cases[] = {
        {"GET", "http://127.0.0.1:4001/doduzor/forwarding/loadflags?uid=1", ""},
        {"GET", "http://127.0.0.1:4002/doduzor/forwarding/loadflags?uid=1",
         "GET /doduzor/forwarding/loadflags?uid=1 on http://127.0.0.1:4002 (map)"},
        {"POST", "http://127.0.0.1:4001/doduzor/forwarding/loadflags", "POST /doduzor/forwarding/loadflags on "
                                                                      "http://127.0.0.1:4001 ("},
        {"POST", "http://127.0.0.1:4001/pso/domclientunionlogin", ""},
        {"GET", "http://127.0.0.1:4002/api/map/zbForTess/116.404000/39.915000/", ""},
        {"GET", "http://127.0.0.1:4003/fh/quickrecruitenter?a=b", ""},
        {"GET", "http://127.0.0.1:4003/quickrecruitenter", "GET /quickrecruitenter on http://127.0.0.1:4003 (fast_hire)"},
        {"GET", "http://elsewhere.example/anything", ""},
        // The picture hosts reach the picture upload's peer: their paths count under its key.
        {"GET", "http://pic3.img.tessel.local/userauth/pp/3f09a1c27.jpg", ""},
        {"GET", "http://pic3.img.tessel.local/comm/gettime",
         "GET /comm/gettime on http://pic3.img.tessel.local (picture_upload)"},
    };
    for (const auto& c : cases) {
        const auto line = AppRequests::unlisted(settings->serviceAddresses(), c.method, c.url);
        if (!*c.line)
            EXPECT_FALSE(line) << c.url << ": " << line.value_or("");
        else
            EXPECT_EQ(line.value_or("").rfind(c.line, 0), 0u) << c.url << ": " << line.value_or("(listed)");
    }
}

// A key left out of the settings counts at its default: under the file the app writes for
// itself (no circle keys) the circle's pictures on the web API's address are listed under the
// picture servers' keys, and so are the kept pictures on a picture host of the default domain.
TEST(ServedPaths, AKeyLeftOutOfTheSettingsIsCheckedAtItsDefault) {
    std::string error;
    auto settings = tessel::Settings::fromJson(R"({"web_api": "http://127.0.0.1:4001"})", error);
    ASSERT_TRUE(settings) << error;
    const auto addresses = settings->serviceAddresses();
    EXPECT_EQ(addresses.at("circle_thumb"), "http://127.0.0.1:4001/");
    EXPECT_EQ(addresses.at("circle_picture"), "http://127.0.0.1:4001/");
    EXPECT_EQ(addresses.at("image_domain"), "img.tessel.local");
    EXPECT_EQ(addresses.at("messaging_fallback"), "127.0.0.1:18090");
    for (const char* url : {"http://127.0.0.1:4001//userauth/pp/3f09a1c27.jpg?w=300", "http://127.0.0.1:4001/circle/tiny/own_0.png",
                            "http://127.0.0.1:4001/circle/big/own_0.png"})
        EXPECT_FALSE(AppRequests::unlisted(addresses, "GET", url)) << url;
    const auto line = AppRequests::unlisted(addresses, "GET", "http://127.0.0.1:4001/circle/elsewhere/own_0.png");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("circle_full, circle_picture, circle_thumb"), std::string::npos) << *line;
}

namespace {

// The local peers as the scenarios start them: every host key on a peer of its own.
bool startApart(tessel::LocalPeers& peers, std::string& error) {
    auto settings = tessel::Settings::fromJson(peer::localServerSettings(), error);
    return settings && peers.start(*settings, error);
}

// The request sent to the peer at `base` (http or https): a reply, and whether it was served.
struct Asked {
    bool replied = false;
    bool served = false;
    std::string error;
};

Asked ask(tessel::LocalPeers& peers, const std::string& base, const std::string& method, const std::string& path) {
    auto client = localPeerClient(base);
    const size_t before = peers.unserved().size();
    auto reply = method == "POST" ? client->Post(path, "", "application/x-www-form-urlencoded") : client->Get(path);
    Asked asked;
    asked.replied = bool(reply);
    if (!reply) asked.error = httplib::to_string(reply.error());
    asked.served = reply && peers.unserved().size() == before;
    if (reply && !asked.served) asked.error = peers.unserved().back();
    return asked;
}

}  // namespace

// Each request of the table, sent to the local peers `tessel` starts with every host key on a
// peer of its own: the peer of its host serves it. (What each answers is the peers' own tests'
// and the scenarios'.)
TEST(ServedPaths, ALocalPeerServesEachRequestOnItsHost) {
    freshTestHome("served-paths", "peers");
    tessel::LocalPeers peers;
    std::string error;
    ASSERT_TRUE(startApart(peers, error)) << error;
    const tessel::Settings& settings = peers.settings();
    EXPECT_EQ(peers.httpPeerCount(), int(tessel::Settings::serverKeys().size() + tessel::Settings::serviceKeys().size()) + 3)
        << "a peer per host key and per circle picture server";

    // A picture's address names a picture the app uploaded into its folder (the big size's, for a
    // small one).
    httplib::Client upload("127.0.0.1", tessel::LocalPeers::localPort(settings.address("picture_upload")));
    auto uploadedInto = [&upload](std::string folder) {
        while (folder.rfind("//", 0) == 0) folder.erase(0, 1);
        if (const size_t tiny = folder.find("/tiny/"); tiny != std::string::npos) folder.replace(tiny, 6, "/big/");
        const auto uploaded = upload.Post("/", {{"Pic-Path", folder}}, "picture", "application/octet-stream");
        return uploaded && uploaded->status == 200 ? uploaded->body : std::string("(upload failed)");
    };
    // A resume's page is one a list handed out: the guests' picture chat list hands out 5101's.
    httplib::Client web("127.0.0.1", tessel::LocalPeers::localPort(settings.address("web_api")));
    ASSERT_TRUE(web.Get(peer::PictureChatService::kGuestListPath));
    std::set<std::string> outside;
    for (const auto& service : outsideServices()) outside.insert(service.path);
    std::vector<std::string> failures;
    for (const auto& request : AppRequests::all()) {
        if (outside.count(request.named)) continue;
        std::string base = settings.address(request.key);
        if (base.empty() && tessel::Settings::isCircleKey(request.key)) base = settings.circleBase(request.key);
        std::string path = request.sent ? request.sent : request.named;
        if (const size_t at = path.find("PICTURE"); at != std::string::npos) path.replace(at, 7, uploadedInto(path.substr(0, at)));
        const std::string what = std::string(request.method) + " " + request.key + " " + path;
        if (base.empty()) {
            failures.push_back(what + ": the settings have no such key");
            continue;
        }
        const auto asked = ask(peers, base, request.method, path);
        if (!asked.served) failures.push_back(what + ": " + (asked.replied ? "not served (" : "no reply (") + asked.error + ")");
    }
    std::string list;
    for (const auto& failure : failures) list += "\n  " + failure;
    EXPECT_TRUE(failures.empty()) << "requests of the app no local peer serves on their host:" << list;
    peers.stop();
}

// A peer serves only the routes of the keys pointing at it: each request asked of another
// host's peer goes unserved (the map asked for the hub's "loadflags", web_api for the passport's
// login, the passport for a post card).
TEST(ServedPaths, APathAskedOfAnotherHostGoesUnserved) {
    freshTestHome("served-paths", "wrong-host");
    tessel::LocalPeers peers;
    std::string error;
    ASSERT_TRUE(startApart(peers, error)) << error;
    const struct {
        const char* key;
        const char* method;
        const char* path;
    } cases[] = {
        {"map", "GET", "/doduzor/forwarding/loadflags"},
        {"web_api", "POST", "/pso/domclientunionlogin"},
        {"passport", "GET", "/misc/getpostinfo"},
        {"recruit_publish", "GET", "/doduzor/forwarding/messageresumelist"},
        {"web_api", "GET", "/tessel/getinvitemsgstreamtalents"},
        {"fast_hire", "GET", "/doduzor/forwarding/getcompanyinfo2"},
        {"web_api", "POST", "/repo/checkphoneV2"},
        {"picture_upload", "GET", "/comm/gettime"},
        {"web_api", "GET", "/api/map/zbForTess/116.404000/39.915000/"},
        {"web_api", "GET", "/cube/m/pm/2/2000/30001"},
        {"share_info", "GET", "/337.html"},
    };
    for (const auto& c : cases) {
        const auto asked = ask(peers, peers.settings().address(c.key), c.method, c.path);
        EXPECT_TRUE(asked.replied) << c.key << " " << c.path << ": " << asked.error;
        EXPECT_FALSE(asked.served) << c.key << " " << c.path;
    }
    peers.stop();
}

// The prefixes the peers still answer take only their one shape, and of it only the names the
// peers made (no leading zeros, no page an account lacks, no photo of a person no list has); any
// other path under them is recorded as not served.
TEST(ServedPaths, APrefixServesOnlyItsShape) {
    freshTestHome("served-paths", "shapes");
    tessel::LocalPeers peers;
    std::string error;
    ASSERT_TRUE(startApart(peers, error)) << error;
    const struct {
        const char* key;
        const char* method;
        const char* path;
        bool served;
    } cases[] = {
        {"circle_thumb", "GET", "/circle/tiny/3_2.png", true},
        {"circle_full", "GET", "/circle/big/own_0.png", true},
        {"web_api", "GET", "/circle/avatar/3.png", true},
        {"web_api", "GET", "/circle/card/1_thumb.png", true},
        // Of the circle's shape, but no post has it.
        {"circle_thumb", "GET", "/circle/tiny/1_2.png", false},
        {"circle_full", "GET", "/circle/big/own_1.png", false},
        {"web_api", "GET", "/circle/avatar/7.png", false},
        {"web_api", "GET", "/circle/card/3.png", false},
        // Under "/userauth/pp/" only what the picture store kept (the name of the upload below).
        {"circle_thumb", "GET", "//userauth/pp/PICTURE", true},
        {"circle_full", "GET", "/userauth/pp/PICTURE", true},
        {"picture_upload", "GET", "/userauth/pp/PICTURE", true},
        {"circle_thumb", "GET", "//userauth/pp/tessel-1.jpg", false},
        {"business_web", "GET", "/userauth/pp/PICTURE", false},
        {"circle_thumb", "GET", "/circle/anything/else", false},
        {"circle_thumb", "GET", "/circle/big/../x.png", false},
        {"circle_thumb", "POST", "/circle/big/1_2.png", false},
        {"circle_thumb", "GET", "/userauth/pp/a/b.jpg", false},
        {"business_web", "GET", "/cube/m/pm/2/2000/30001", true},
        {"business_web", "GET", "/cube/m/pm/2/2000/99999", false},
        {"business_web", "GET", "/cube/m/pm/rules", true},
        {"business_web", "GET", "/cube/m/pm/2/2000/", false},
        {"business_web", "GET", "/cube/m/pm/x/2000/1", false},
        {"business_web", "GET", "/cube/m/pm/anything", false},
        {"recruit_publish", "GET", "/picturechat/photo/20000101.png", true},
        {"recruit_publish", "GET", "/picturechat/photo/30001.png", false},
        // Of the photos' range, but no list's person; a list's person under a name no list gives.
        {"recruit_publish", "GET", "/picturechat/photo/20000999.png", false},
        {"recruit_publish", "GET", "/picturechat/photo/020000101.png", false},
        {"recruit_publish", "GET", "/picturechat/photo/abc.png", false},
        {"recruit_publish", "GET", "/picturechat/photo/30001", false},
        {"map", "GET", "/api/map/zbForTess/116.404000/39.915000/", true},
        {"map", "POST", "/api/map/zbForTess/116.404000/39.915000/", false},
        {"map", "GET", "/api/map/zbForTess/loadflags", false},
        {"share_info", "GET", "/waitload/10000001/1002", true},
        {"share_info", "GET", "/waitload/x/1002", false},
        {"share_info", "GET", "/waitload/12345678/1002", false},
        // A made account has its one page.
        {"share_info", "GET", "/waitload/10000001/1003", false},
        {"share_info", "GET", "/waitload/10000001/1002/1", false},
        {"share_info", "GET", "/waitload/010000001/1002", false},
        // A resume's page is one a list handed out (the guests' picture chat list, below).
        {"resume_site", "GET", "/resume/5101.html", true},
        {"resume_site", "GET", "/resume/1.html", false},
        {"resume_site", "GET", "/resume/5101.htm", false},
        {"resume_site", "GET", "/resume/x.html", false},
        // The page a list handed out, under no other name.
        {"resume_site", "GET", "/resume/05101.html", false},
        {"resume_site", "GET", "/resume/0000005101.html", false},
    };
    httplib::Client web("127.0.0.1", tessel::LocalPeers::localPort(peers.settings().address("web_api")));
    ASSERT_TRUE(web.Get(peer::PictureChatService::kGuestListPath));
    httplib::Client upload("127.0.0.1", tessel::LocalPeers::localPort(peers.settings().address("picture_upload")));
    const auto kept = upload.Post("/", {{"Pic-Path", "/userauth/pp/"}}, "picture", "application/octet-stream");
    ASSERT_TRUE(kept && kept->status == 200);
    for (const auto& c : cases) {
        std::string path = c.path;
        if (const size_t at = path.find("PICTURE"); at != std::string::npos) path.replace(at, 7, kept->body);
        const auto asked = ask(peers, peers.settings().address(c.key).empty() ? peers.settings().circleBase(c.key)
                                                                              : peers.settings().address(c.key),
                               c.method, path);
        EXPECT_TRUE(asked.replied) << c.key << " " << c.path << ": " << asked.error;
        EXPECT_EQ(asked.served, c.served) << c.method << " " << c.key << " " << c.path << ": " << asked.error;
    }
    peers.stop();
}

// A path the table lists under more than one key is asked of each by calls of their own. With
// every key on a peer of its own, each call's address, as the view that makes it asks for it,
// lies under the key listed for it (the check of the requests sent, which takes the path under
// either key, cannot tell); every such path of the table has its calls here, so a new one says
// which call asks which key.
TEST(ServedPaths, APathUnderTwoKeysIsAskedOfEachKeyByItsOwnCall) {
    freshTestHome("served-paths", "two-keys");
    tessel::LocalPeers peers;
    std::string error;
    ASSERT_TRUE(startApart(peers, error)) << error;
    const auto addresses = peers.settings().serviceAddresses();
    const auto saved = ServiceAddresses::shared().table();
    ServiceAddresses::shared().replace(addresses);
    // The photos of the guest's picture chat list, named by the peer that served the list.
    const auto guestPhoto = [&] {
        httplib::Client web("127.0.0.1", tessel::LocalPeers::localPort(addresses.at("web_api")));
        const auto list = web.Get(JobSeePictureChatProxy::kGuestListPath);
        const std::string body = list ? list->body : std::string();
        const size_t at = body.find("\"imageUrl\":\"");
        return at == std::string::npos ? std::string("(no photo)") : body.substr(at + 12, body.find('"', at + 12) - at - 12);
    };
    // The address of the picture the view of the app that `look` shows asks for (the request it
    // starts whose address holds `name`), as the screen showing the view makes it.
    auto window = ui::drive::resetForTesting();
    const auto asked = [](const std::string& name, const std::function<void()>& look) {
        std::set<HttpTransport::TaskId> before;
        for (const auto& request : HttpTransport::shared().running()) before.insert(request.id);
        look();
        for (const auto& request : HttpTransport::shared().running())
            if (!before.count(request.id) && request.url.find(name) != std::string::npos) return request.url;
        return "(" + name + " not asked for)";
    };
    // A feed post's pictures, shown and opened whole.
    const auto feedPicture = [&](const std::string& image, bool opened) {
        auto post = std::make_shared<JobCircleModel>();
        post->images = {image};
        auto content = std::make_shared<JobCircleContentView>();
        content->setFrame(ui::Rect(0, 0, 320, 400));
        window->addSubview(content);
        content->setModel(post);
        // As the feed's row shows its post's pictures.
        content->configImageContentViewWithModel(*post);
        if (!opened) return asked(image, [&] { content->setImageUrlWithCount(post->images.size()); });
        // Opened whole from the picture's address the view gives its photo browser.
        return JobCircleContentView::fullAddress(image);
    };
    // A praise of a post with a picture, in the list of my praises and comments.
    const auto praisedPicture = [&](const std::string& image) {
        auto entry = std::make_shared<jobCirclePraiseOrCommentModel>();
        entry->name = "张伟";
        entry->type = "1";
        entry->image = image;
        auto cell = std::make_shared<JobCircleMyPraAndComCell>();
        cell->setFrame(ui::Rect(0, 0, 320, 75));
        window->addSubview(cell);
        cell->setModel(entry);
        return asked(image, [&] { cell->layoutIfNeeded(); });
    };
    const struct {
        const char* key;
        const char* named;
        const char* call;
        std::string address;  // as the call builds it
    } calls[] = {
        {"circle_thumb", "//userauth/pp/%s", "a feed picture's thumbnail", feedPicture("/userauth/pp/two-keys-a.jpg", false)},
        {"circle_full", "//userauth/pp/%s", "a feed picture opened whole", feedPicture("/userauth/pp/two-keys-b.jpg", true)},
        {"circle_full", "/circle/big/%s", "a feed thumbnail opened whole", feedPicture("circle/tiny/7_2.png", true)},
        {"circle_picture", "/circle/big/%s", "a post's picture in my praises and comments",
         praisedPicture("circle/big/8_2.png")},
        // The lists name their photos on the host that served them (the guest's as the peer
        // serves it): a user's list comes from the publish host, a guest's from the web API.
        {"recruit_publish", "/picturechat/photo/%s", "the user's picture chat list",
         tessel::LocalPeers::origin(JobSeePictureChatProxy::listUrl()) + "/picturechat/photo/30001.png"},
        {"web_api", "/picturechat/photo/%s", "the guest's picture chat list", guestPhoto()},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(std::string(c.key) + " " + c.named + " (" + c.call + "): " + c.address);
        const std::string base = addresses.at(c.key);
        EXPECT_EQ(c.address.rfind(tessel::LocalPeers::origin(base), 0), 0u);
        EXPECT_FALSE(AppRequests::unlisted(addresses, "GET", c.address));
    }
    ServiceAddresses::shared().replace(saved);
    ui::drive::resetForTesting();
    peers.stop();

    // Every method and path the table lists under more than one key, with each of its keys.
    std::map<std::pair<std::string, std::string>, std::set<std::string>> keysOf;
    for (const auto& request : AppRequests::all()) keysOf[{request.method, request.named}].insert(request.key);
    for (const auto& [asked, keys] : keysOf) {
        if (keys.size() < 2) continue;
        for (const auto& key : keys) {
            bool shown = false;
            for (const auto& c : calls) shown = shown || (asked.first == "GET" && asked.second == c.named && key == c.key);
            EXPECT_TRUE(shown) << asked.first << " " << asked.second << " under " << key << ": no call of it is shown here";
        }
    }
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
    // terminal as a control character. (A control character in the query is refused before
    // anything serves it, as text the peers do not keep; the path reaches the record.)
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /x\x1b[2J\x1b]0;owned\x07\\\x7f\xc2\x9b?q=1 HTTP/1.1\r\nHost: a\r\n\r\n";
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char reply[512];
    ::recv(sock, reply, sizeof reply, 0);
    ::close(sock);
    ASSERT_EQ(peers.unserved().size(), 2u);
    EXPECT_EQ(peers.unserved()[1].rfind("GET /x\\x1b[2J\\x1b]0;owned\\x07\\x5c\\x7f\\xc2\\x9b?q=1 on http://127.0.0.1:", 0), 0u)
        << peers.unserved()[1];
    peers.setOnUnserved(nullptr);
    peers.stop();
}
