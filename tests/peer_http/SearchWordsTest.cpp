#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

std::string percentEscaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
}

// One page of a search: the rows of "respData"'s "result".
nlohmann::json searchPage(int port, const std::string& keyword, int page, int size = 30) {
    httplib::Client client("127.0.0.1", port);
    // A new word's rows are made at its first search, slow under the sanitizers on a busy machine.
    client.set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    const std::string target = "/doduzor/forwarding/searchlist?keyword=" + percentEscaped(keyword) +
                               "&p=" + std::to_string(page) + "&ps=" + std::to_string(size);
    const auto result = client.Get(target, {{"Cookie", "PPU=\"UID=10000001&TK=t1\""}});
    if (!result) return nullptr;
    const auto outer = nlohmann::json::parse(result->body, nullptr, false);
    const auto inner = nlohmann::json::parse(outer.value("respData", std::string()), nullptr, false);
    return inner.is_object() ? inner.value("result", nlohmann::json()) : nlohmann::json();
}

// Each row as the list shows it, without the times that follow the clock.
std::vector<std::string> rowsOf(const nlohmann::json& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row["resumeid"].dump() + " " + row["name"].get<std::string>() + " " + row["age"].dump() + " " +
                      row["business"].get<std::string>() + " " + row["applyposition"].get<std::string>());
    return out;
}

// A word none of the hot rows answers that names jobs (part of a title, or holding one; a Latin
// word in any case) finds job seekers made for it: seeking the jobs it names, in their trades,
// the same rows for the same word (in any case of its Latin letters, on another service too),
// paged, with ids of their own; the hot words keep theirs.
TEST(SearchWords, AnyWordThatNamesAJobFindsTheSameResumesMadeForIt) {
    peer::HttpPeer first, second;
    ASSERT_GT(first.start(), 0);
    ASSERT_GT(second.start(), 0);
    peer::ResumeSearchService one, other;
    one.install(first);
    other.install(second);

    struct Case {
        const char* word;
        std::set<std::string> trades;
        std::set<std::string> jobs;  // the jobs it names
    } cases[] = {{"收银员", {"零售", "餐饮"}, {"收银员"}},
                 {"收银", {"零售", "餐饮"}, {"收银员"}},
                 {"厨师", {"餐饮"}, {"厨师"}},
                 {"月嫂", {"家政"}, {"月嫂"}},
                 {"程序员", {"互联网"}, {"程序员"}},
                 // Latin letters and digits are words too, in any case.
                 {"Java开发", {"互联网"}, {"Java开发工程师"}},
                 {"3D设计师", {"互联网"}, {"设计师"}},
                 {"PHP", {"互联网"}, {"PHP开发工程师"}},
                 {"Java", {"互联网"}, {"Java开发工程师"}},
                 {"java", {"互联网"}, {"Java开发工程师"}},
                 {"Python", {"互联网"}, {"Python开发工程师"}},
                 {"python", {"互联网"}, {"Python开发工程师"}},
                 {"iOS", {"互联网"}, {"iOS开发工程师"}},
                 {"IOS", {"互联网"}, {"iOS开发工程师"}},
                 {"IT", {"互联网"}, {"IT技术支持"}},
                 {"餐厅洗碗工", {"餐饮"}, {"洗碗工"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const int found = one.matchCount(c.word, 0, 0, 0);
        EXPECT_GE(found, 60);
        EXPECT_LT(found, 180);
        const auto page1 = searchPage(first.port(), c.word, 1);
        ASSERT_EQ(page1.size(), 30u) << page1.dump();
        for (const auto& row : page1) {
            EXPECT_TRUE(c.jobs.count(row["applyposition"].get<std::string>())) << row.dump();
            EXPECT_TRUE(row["currentposition"] == "--" || row["currentposition"] == row["applyposition"]) << row.dump();
            EXPECT_TRUE(c.trades.count(row["business"].get<std::string>())) << row.dump();
            EXPECT_GT(row["resumeid"].get<int64_t>(), 10000000000LL) << "apart from the hot rows' ids";
            EXPECT_NE(row["resumeid"].get<int64_t>() % 10, 0);
        }
        EXPECT_EQ(rowsOf(searchPage(first.port(), c.word, 1)), rowsOf(page1)) << "the same word, the same rows";
        EXPECT_EQ(rowsOf(searchPage(second.port(), c.word, 1)), rowsOf(page1)) << "on another service too";
        const auto page2 = searchPage(first.port(), c.word, 2);
        ASSERT_FALSE(page2.empty());
        EXPECT_NE(rowsOf(page2).front(), rowsOf(page1).front());
        EXPECT_EQ(searchPage(first.port(), c.word, 1, 100).size() + searchPage(first.port(), c.word, 2, 100).size(),
                  size_t(found))
            << "every row, on two pages of 100";
    }
    EXPECT_EQ(rowsOf(searchPage(first.port(), "java", 1)), rowsOf(searchPage(second.port(), "JAVA", 1)))
        << "case does not matter";
    EXPECT_NE(rowsOf(searchPage(first.port(), "收银员", 1)), rowsOf(searchPage(first.port(), "厨师", 1)));
    // The hot words keep their rows: 300 each, ids from 50004; each row's job is a title that
    // holds the word, never the word with something made up after it.
    EXPECT_EQ(one.matchCount("销售", 0, 0, 0), 300);
    const auto hot = searchPage(first.port(), "销售", 1);
    ASSERT_FALSE(hot.empty());
    EXPECT_LT(hot.front()["resumeid"].get<int64_t>(), 100000);
    const std::set<std::string> waiters = {"服务员", "服务员领班", "餐厅服务员", "包间服务员"};
    for (const auto& row : searchPage(first.port(), "服务员", 1, 100)) {
        EXPECT_TRUE(waiters.count(row["applyposition"].get<std::string>())) << row.dump();
        EXPECT_LT(row["resumeid"].get<int64_t>(), 100000) << row.dump();
    }
}

// A word that names no job (a query, a symbol, a nonsense word, one holding a trade's mark but
// naming no title, part of a Latin word) finds nobody: no row echoes it as the job wanted.
TEST(SearchWords, AWordThatNamesNoJobFindsNobody) {
    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    peer::ResumeSearchService search;
    search.install(server);
    for (const char* word : {"' OR 1=1 --", "😀", "qzxwv", "qqzz", "qq电zz", "|", "|餐饮", "电zz", "IT|", "jav", "a"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(search.matchCount(word, 0, 0, 0), 0);
        const auto page = searchPage(server.port(), word, 1);
        ASSERT_TRUE(page.is_array()) << page.dump();
        EXPECT_TRUE(page.empty()) << page.dump();
    }
}

// Every job seeker the search holds fits: no more years at work than from the age of 16, a name
// of a surname and a given name (no digits), and the sex its given name goes with.
TEST(SearchWords, EveryJobSeekerFitsTheirAgeAndTheirName) {
    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    peer::ResumeSearchService search;
    search.install(server);
    const std::map<std::string, int> leastYears = {{"1年以下", 0}, {"1-3年", 1}, {"3-5年", 4}, {"5-10年", 6}, {"10年以上", 11}};
    const std::set<std::string> womens = {"芳", "娜", "敏", "静", "艳", "娟"};
    size_t seen = 0;
    for (const std::string word : {"", "厨师"}) {
        for (int page = 1;; ++page) {
            const auto rows = searchPage(server.port(), word, page, 100);
            ASSERT_TRUE(rows.is_array()) << rows.dump();
            if (rows.empty()) break;
            for (const auto& row : rows) {
                ++seen;
                const std::string name = row["name"].get<std::string>();
                ASSERT_EQ(name.size(), 6u) << row.dump();  // two characters of three bytes
                EXPECT_EQ(name.find_first_of("0123456789"), std::string::npos) << row.dump();
                EXPECT_EQ(row["sex"].get<int>(), womens.count(name.substr(3)) ? 0 : 1) << row.dump();
                const auto least = leastYears.find(row["experience"].get<std::string>());
                ASSERT_NE(least, leastYears.end()) << row.dump();
                EXPECT_LE(least->second, row["age"].get<int>() - 16) << row.dump();
            }
        }
    }
    EXPECT_GT(seen, 3600u);
}

// Services made one after another with other counts or another site give their own hot rows,
// not those of the service before.
TEST(SearchWords, EachServiceHasTheRowsOfItsOwnCountAndSite) {
    struct Case {
        int count;
        const char* site;
    } cases[] = {{120, "http://a.local"}, {240, "http://a.local"}, {240, "http://b.local"}, {120, "http://a.local"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.site);
        peer::HttpPeer server;
        ASSERT_GT(server.start(), 0);
        peer::ResumeSearchService::Options options;
        options.resumeCount = c.count;
        options.resumeSite = c.site;
        peer::ResumeSearchService search(options);
        search.install(server);
        EXPECT_EQ(search.matchCount("销售", 0, 0, 0), c.count / 12) << "one row in 12 is a salesman's";
        const auto rows = searchPage(server.port(), "销售", 1);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()["url"].get<std::string>().rfind(std::string(c.site) + "/resume/", 0), 0u)
            << rows.front().dump();
    }
}

}  // namespace
