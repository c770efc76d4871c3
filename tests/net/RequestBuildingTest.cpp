#include "NetTestSupport.h"
#include "foundation/Value.h"

#include "net/ServiceHosts.h"
#include "net/URLRequestBuilder.h"

#include <optional>

namespace {

struct BuildCase {
    const char* name;
    std::string method;
    std::string url;
    fd::Value parameters;
    std::optional<std::string> expectedUrl;  // nullopt: no request
    std::string expectedMethod;
    std::string expectedBody;
};

TEST(RequestBuilding, QueryFormAndMethodRules) {
    const std::vector<BuildCase> cases = {
        {"query joins an existing one", "GET", "http://h.test/p?page=1", {{"a", 1}}, "http://h.test/p?page=1&a=1", "GET", ""},
        {"first pair gets ?", "GET", "http://h.test/p", {{"a", 1}, {"b", 2}}, "http://h.test/p?a=1&b=2", "GET", ""},
        {"method letter case", "gEt", "http://h.test/p", {{"a", "x"}}, "http://h.test/p?a=x", "GET", ""},
        {"chinese value as UTF-8 bytes", "GET", "http://h.test/p", {{"q", "中文"}}, "http://h.test/p?q=%E4%B8%AD%E6%96%87", "GET", ""},
        {"& and = cannot add pairs", "GET", "http://h.test/p", {{"q", "x&y=z"}}, "http://h.test/p?q=x%26y%3Dz", "GET", ""},
        {"a literal % is encoded", "GET", "http://h.test/p", {{"q", "100%"}}, "http://h.test/p?q=100%25", "GET", ""},
        {"keys are encoded too", "GET", "http://h.test/p", {{"a b", true}}, "http://h.test/p?a%20b=1", "GET", ""},
        {"reserved keys never travel", "GET", "http://h.test/p", {{"userPPU", "t"}, {"tqsource", "14"}, {"isvip", "1"}, {"k", "v"}},
         "http://h.test/p?k=v", "GET", ""},
        {"url text escaped as a whole", "GET", "http://h.test/a b", nullptr, "http://h.test/a%20b", "GET", ""},
        {"post form sorted and nested", "post", "http://h.test/f",
         {{"b", "1 2"}, {"a", "x&y"}, {"n", nullptr}, {"arr", {1, 2}}, {"d", {{"k", "v"}}}, {"c.d[]", "/:?"}},
         "http://h.test/f", "POST", "a=x%26y&arr[]=1&arr[]=2&b=1%202&c.d[]=%2F%3A%3F&d[k]=v&n"},
        {"empty method", "", "http://h.test/p", nullptr, std::nullopt, "", ""},
        {"empty url", "GET", "", nullptr, std::nullopt, "", ""},
        {"other method", "PUT", "http://h.test/p", nullptr, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = URLRequestBuilder::imHttpRequestWithMethodURLParameters(c.method, c.url, c.parameters);
        ASSERT_EQ(request.has_value(), c.expectedUrl.has_value());
        if (!request) continue;
        EXPECT_EQ(request->url, *c.expectedUrl);
        EXPECT_EQ(request->httpMethod, c.expectedMethod);
        EXPECT_EQ(request->httpBody, c.expectedBody);
        EXPECT_EQ(request->timeoutInterval, 30);
        EXPECT_EQ(request->valueForHTTPHeaderField("Accept-Encoding").value_or(""), "gzip,defalte");
        EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type").has_value(), c.expectedMethod == "POST");
    }
}

TEST(RequestBuilding, CookieOnlyForATicketToTheServiceHosts) {
    ServiceHosts::shared().pointAllAt("http://api.test:8080");
    struct CookieCase {
        const char* name;
        std::string url;
        fd::Value parameters;
        std::optional<std::string> cookie;
    };
    const std::vector<CookieCase> cases = {
        {"ticket with source and flag", "http://api.test:8080/x", {{"userPPU", "PPU=\"T\";"}, {"tqsource", "14"}, {"isvip", "1"}},
         "PPU=\"T\"; source=14; isvip=1"},
        {"missing flag reads (null)", "http://API.test:8080/x", {{"userPPU", "PPU=\"T\";"}, {"tqsource", 14}},
         "PPU=\"T\"; source=14; isvip=(null)"},
        {"empty ticket", "http://api.test/x", {{"userPPU", ""}, {"tqsource", "14"}}, std::nullopt},
        {"ticket that is a number", "http://api.test/x", {{"userPPU", 5}, {"tqsource", "14"}}, std::nullopt},
        {"another host never gets it", "http://elsewhere.test/x", {{"userPPU", "PPU=\"T\";"}, {"tqsource", "14"}}, std::nullopt},
        {"a look-alike host never gets it", "http://api.test.evil/x", {{"userPPU", "PPU=\"T\";"}}, std::nullopt},
        {"another port of the host never gets it", "http://api.test/x", {{"userPPU", "PPU=\"T\";"}}, std::nullopt},
        {"another scheme never gets it", "https://api.test:8080/x", {{"userPPU", "PPU=\"T\";"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* method : {"GET", "POST"}) {
            auto request = URLRequestBuilder::imHttpRequestWithMethodURLParameters(method, c.url, c.parameters);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->valueForHTTPHeaderField("Cookie"), c.cookie);
        }
    }
}

}  // namespace
