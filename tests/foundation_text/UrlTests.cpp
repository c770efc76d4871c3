#include <gtest/gtest.h>

#include "foundation/AddressText.h"
#include "foundation/PercentEscape.h"
#include "foundation/Url.h"

namespace {

using fd::PercentEscape;
using fd::Url;

TEST(UrlTest, ParsesComponents) {
  auto url = Url::parse("https://user:pw@Example.COM:8443/a/b%20c/?page=1&q=%E4%B8%AD#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->user(), "user");
  EXPECT_EQ(url->password(), "pw");
  EXPECT_EQ(url->host(), "Example.COM");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->percentEncodedPath(), "/a/b%20c/");
  EXPECT_EQ(url->path(), "/a/b c/");
  EXPECT_EQ(url->query(), "page=1&q=%E4%B8%AD");
  EXPECT_TRUE(url->hasNonEmptyQuery());
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(url->string(), "https://user:pw@Example.COM:8443/a/b%20c/?page=1&q=%E4%B8%AD#top");
  std::vector<Url::QueryItem> items = {{"page", "1"}, {"q", "中"}};
  EXPECT_EQ(url->queryItems(), items);
}

TEST(UrlTest, ComponentTable) {
  struct Case {
    const char* text;
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
  };
  const Case cases[] = {
      {"http://a.com", "http", "a.com", {}, "", {}, {}},
      {"http://a.com/", "http", "a.com", {}, "/", {}, {}},
      {"http://a.com?", "http", "a.com", {}, "", "", {}},
      {"http://a.com:80/x?y#z", "http", "a.com", 80, "/x", "y", "z"},
      {"http://a.com:/x", "http", "a.com", {}, "/x", {}, {}},
      {"http://[::1]:8080/p", "http", "::1", 8080, "/p", {}, {}},
      {"http://1.2.3.4/api/map/zbForTess/1.000000/2.000000/", "http", "1.2.3.4", {}, "/api/map/zbForTess/1.000000/2.000000/", {}, {}},
      {"tjob://open?type=1", "tjob", "open", {}, "", "type=1", {}},
      {"mailto:a@b.com", "mailto", {}, {}, "a@b.com", {}, {}},
      {"/relative/path?x=1", {}, {}, {}, "/relative/path", "x=1", {}},
      {"page.html#f", {}, {}, {}, "page.html", {}, "f"},
      {"a/b:c", {}, {}, {}, "a/b:c", {}, {}},
      {"http://a.com/p?list[]=1&m[k]=v", "http", "a.com", {}, "/p", "list[]=1&m[k]=v", {}},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->percentEncodedPath(), c.path) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
    EXPECT_EQ(url->fragment(), c.fragment) << c.text;
  }
}

TEST(UrlTest, RefusesUnescapedText) {
  for (const char* bad : {"", "http://a.com/a b", "http://a.com/中文", "http://a.com/?q=\"x\"", "http://a.com/<p>",
                          "http://a.com/%zz", "http://a.com/%2", "http://a.com/#a#b", "http://a.com:99999/",
                          "http://a.com:8x/", "http://[::1/", "http://a.com/{x}", "http://a.com/a|b",
                          "http://a.com/a\\b", "http://a.com/\t"}) {
    EXPECT_FALSE(Url::parse(bad)) << bad;
  }
}

TEST(UrlTest, QueryItemsAndEquality) {
  auto url = Url::parse("http://a.com/?a=1&b&c=&=v&d=x=y&e=%2B+1&&f=%zz");
  ASSERT_FALSE(url);  // %zz is not an escape
  url = Url::parse("http://a.com/?a=1&b&c=&=v&d=x=y&e=%2B+1&&title=%E6%8B%9B%E8%81%98");
  ASSERT_TRUE(url);
  std::vector<Url::QueryItem> items = {{"a", "1"}, {"b", std::nullopt}, {"c", ""},   {"", "v"},
                                       {"d", "x=y"}, {"e", "++1"},      {"", std::nullopt}, {"title", "招聘"}};
  EXPECT_EQ(url->queryItems(), items);
  EXPECT_TRUE(Url::parse("http://a.com")->queryItems().empty());
  EXPECT_TRUE(Url::parse("http://a.com?")->queryItems().empty());
  EXPECT_FALSE(Url::parse("http://a.com?")->hasNonEmptyQuery());
  EXPECT_EQ(*Url::parse("HTTP://A.com/x"), *Url::parse("http://a.COM/x"));
  EXPECT_NE(*Url::parse("http://a.com/X"), *Url::parse("http://a.com/x"));
}

// The origin the ticket scope and the pages compare: the scheme's own port stands in for none,
// and what comes before an "@" is never the host.
TEST(WebOriginTest, OriginTable) {
  struct Case {
    const char* url;
    const char* origin;
  };
  const Case cases[] = {
      {"http://127.0.0.1:18080/tessel/x?a=1", "http://127.0.0.1:18080"},
      {"HTTP://Share.Example.TEST/s", "http://share.example.test:80"},
      {"https://share.example.test#top", "https://share.example.test:443"},
      {"https://share.example.test:443/", "https://share.example.test:443"},
      {"http://127.0.0.1:18080@127.0.0.1:40001/", "http://127.0.0.1:40001"},
      {"http://[::1]:8080/a", "http://[::1]:8080"},
      {"https://[::1]", "https://[::1]:443"},
      {"http://h:0/", "http://h:0"},
      {"http://h:65536/", ""},
      {"http://h:8o/", ""},
      {"http://h:80:81/", ""},
      {"http://:80/", ""},
      {"http:///path", ""},
      {"ftp://h/", ""},
      {"tel:10086", ""},
      {"127.0.0.1:18080", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fd::webOrigin(c.url), c.origin) << c.url;
}

TEST(PercentEscapeTest, SetsTable) {
  const std::string all = " \"#%&'()*+,/:;<=>?@[\\]^`{|}~-._!$aZ09中é";
  struct Case {
    const char* name;
    const PercentEscape::AllowedSet& set;
    const char* expected;
  };
  const Case cases[] = {
      {"request url", PercentEscape::requestUrlAllowed(),
       "%20%22#%&'()*+,/:;%3C=%3E?@[%5C]%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
      {"form key", PercentEscape::formKeyAllowed(),
       "%20%22%23%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40[%5C]%5E%60%7B%7C%7D~-._%21%24aZ09%E4%B8%AD%C3%A9"},
      {"form value", PercentEscape::formValueAllowed(),
       "%20%22%23%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~-._%21%24aZ09%E4%B8%AD%C3%A9"},
      {"unreserved", PercentEscape::unreserved(),
       "%20%22%23%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~-._%21%24aZ09%E4%B8%AD%C3%A9"},
      {"alphanumerics", PercentEscape::alphanumerics(),
       "%20%22%23%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E%2D%2E%5F%21%24aZ09%E4%B8%AD%C3%A9"},
      {"query", PercentEscape::urlQueryAllowed(),
       "%20%22%23%25&'()*+,/:;%3C=%3E?@%5B%5C%5D%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
      {"fragment", PercentEscape::urlFragmentAllowed(),
       "%20%22%23%25&'()*+,/:;%3C=%3E?@%5B%5C%5D%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
      {"path", PercentEscape::urlPathAllowed(),
       "%20%22%23%25&'()*+,/:;%3C=%3E%3F@%5B%5C%5D%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
      {"host", PercentEscape::urlHostAllowed(),
       "%20%22%23%25&'()*+,%2F:;%3C=%3E%3F%40[%5C]%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
      {"user", PercentEscape::urlUserAllowed(),
       "%20%22%23%25&'()*+,%2F%3A;%3C=%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~-._!$aZ09%E4%B8%AD%C3%A9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEscape::encode(all, c.set), c.expected) << c.name;
    // Whatever the set, decoding gives the text back ('%' aside where the set keeps it).
    if (!c.set.contains('%')) {
      EXPECT_EQ(PercentEscape::decode(c.expected), all) << c.name;
    }
  }
}

TEST(PercentEscapeTest, RequestUrlEscaping) {
  // A GET URL with its query appended unescaped, then escaped whole.
  EXPECT_EQ(PercentEscape::encode("http://a.com/list?page=1&city=北京&kw=a b&pct=100%",
                                  PercentEscape::requestUrlAllowed()),
            "http://a.com/list?page=1&city=%E5%8C%97%E4%BA%AC&kw=a%20b&pct=100%");
  EXPECT_EQ(PercentEscape::encode("http://a.com/p?x=%E4%B8%AD", PercentEscape::requestUrlAllowed()),
            "http://a.com/p?x=%E4%B8%AD");  // existing escapes are not doubled
}

TEST(PercentEscapeTest, CustomSetsAndDecoding) {
  auto set = PercentEscape::AllowedSet::alphanumericsPlus("-_");
  EXPECT_EQ(PercentEscape::encode("a-b_c.d", set), "a-b_c%2Ed");
  set.add(".").remove("a");
  EXPECT_EQ(PercentEscape::encode("a-b_c.d", set), "%61-b_c.d");
  auto only = PercentEscape::AllowedSet::of("xy");
  EXPECT_EQ(PercentEscape::encode("xyz", only), "xy%7A");
  EXPECT_EQ(PercentEscape::encode("xyz", only.united(PercentEscape::AllowedSet::of("z"))), "xyz");
  EXPECT_FALSE(PercentEscape::AllowedSet::of("中").contains(0xE4));

  EXPECT_EQ(PercentEscape::decode("%E6%8B%9B%e8%81%98+1"), "招聘+1");
  EXPECT_EQ(PercentEscape::decode(""), "");
  for (const char* bad : {"%", "%4", "%zz", "a%g0", "%FF", "%E6%8B"}) {
    EXPECT_FALSE(PercentEscape::decode(bad)) << bad;
  }
  EXPECT_EQ(PercentEscape::decodeLenient("100%&%zz%41%"), "100%&%zzA%");
}

}  // namespace
