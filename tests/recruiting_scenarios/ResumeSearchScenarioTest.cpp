#include "tests/support/ScenarioRun.h"

#include <regex>

TEST(ResumeSearchScenario, FromTheDeskThroughTheInviteTabsSearchHomeToResultsAndADetail) {
    const ScenarioRun run = runScenario("tests/resumes/search.scenario", "resume-search");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The guest's results, then the demo account's quota, the located city and the recent search.
    const std::string dump = run.dump();
    for (const char* shown : {"最近职位：", "可用简历点数：", "北京", "最近搜索", "热门简历", "快递员"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    EXPECT_NE(run.said.find("ok: wait-for screen JobResumeDetailViewController"), std::string::npos) << run.said;
    expectScreenshots(run, {"guest-search-home.png", "guest-results.png", "search-home.png", "results.png",
                             "results-haidian.png"});
}

// With no position given the device's location services are off: the guest desk's alert, then
// the search home's "定位失败"; with a position in tessel.json (in Shanghai), no alert, the city,
// and a search in that city: the results' filter bar reads it.
TEST(ResumeSearchScenario, TheSearchHomeShowsItsNoLocationStateOrTheCityOfTheGivenPosition) {
    const ScenarioRun off = runScenario("tests/resumes/location-off.scenario", "location-off");
    ASSERT_EQ(off.code, 0) << off.said;
    EXPECT_NE(off.said.find("steps done, stopped"), std::string::npos) << off.said;
    EXPECT_NE(off.dump().find("\"定位失败\""), std::string::npos) << off.dump();
    expectScreenshots(off, {"location-off-alert.png", "search-home-no-location.png"});
    std::filesystem::remove_all(off.dir);

    const ScenarioRun set = runScenario("tests/resumes/location-set.scenario", "location-set", [](const auto& dir) {
        std::ifstream in(dir / "tessel.json");
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        settings.insert(settings.find('{') + 1, R"("position": "31.229,121.448,上海市静安区南京西路1号", )");
        std::ofstream(dir / "tessel.json") << settings;
    });
    ASSERT_EQ(set.code, 0) << set.said;
    EXPECT_NE(set.said.find("steps done, stopped"), std::string::npos) << set.said;
    EXPECT_NE(set.nthDump(0).find("\"上海\""), std::string::npos) << set.nthDump(0);
    const std::string results = set.nthDump(1);
    EXPECT_NE(results.find("JobSearchTableViewCell"), std::string::npos) << results;
    EXPECT_NE(results.find("Button (0 0; 80 40) \"上海\""), std::string::npos) << results;
    EXPECT_EQ(results.find("\"北京\""), std::string::npos) << results;
    EXPECT_EQ(set.said.find("定位服务"), std::string::npos) << set.said;
    expectScreenshots(set, {"search-home-located.png", "results-located.png"});
    std::filesystem::remove_all(set.dir);
}

namespace {

// The tree the dump right after `step` printed ("" when there is none).
std::string dumpAfter(const ScenarioRun& run, const std::string& step) {
    const auto at = run.said.find("ok: " + step + "\n");
    if (at == std::string::npos) return {};
    const auto from = run.said.find("ok: dump", at);
    const auto end = run.said.find("\nline ", from == std::string::npos ? at : from);
    return from == std::string::npos ? std::string() : run.said.substr(from, end - from);
}

void expectShown(const std::string& tree, std::initializer_list<const char*> texts) {
    for (const char* text : texts) EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
}

}  // namespace

TEST(ResumeSearchScenario, InvitesFromTheResultsAndTheDetailAndDownloadsWithTheSmsCode) {
    const ScenarioRun run = runScenario("tests/resumes/invite.scenario", "resume-invite");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The home: the quota, the located city and the hot words.
    expectShown(dumpAfter(run, "screenshot invite-home.png"),
                {"赠送简历点数：", "可用简历点数：", "北京", "热门简历", "销售", "快递员"});
    // Thirty rows of "销售" in Beijing: the footer offers more.
    expectShown(dumpAfter(run, "screenshot invite-results.png"), {"北京", "最近职位：销售", "上拉加载更多..."});
    // "交谈" opens the chat with its quick replies.
    expectShown(dumpAfter(run, "wait-for text \"编辑快捷回复\""), {"IMChatToolView", "编辑快捷回复"});
    // 海淀, 31-40 and 1-3 years leave two rows (no footer) and the day's free invitations.
    const std::string filtered = dumpAfter(run, "wait-for text \"您今天还可免费邀请 5 位求职者\"");
    expectShown(filtered, {"女/37/中专/1-3年/地产", "男/33/中专/1-3年/餐饮"});
    EXPECT_EQ(filtered.find("上拉加载更多..."), std::string::npos) << filtered;
    EXPECT_EQ(filtered.find("JobSearchTableViewCell (0 150;"), std::string::npos) << filtered;
    // The job panel: demo's three positions on show and "发布新职位" make four rows on a 260-point card.
    expectShown(dumpAfter(run, "screenshot invite-job-panel.png"),
                {"JobSearchJobCardView (32 90; 256 260)", "请选择发送给Ta的职位！", "服务员", "收银员", "传单派发", "发布新职位"});
    // The detail's job list bar, then the phone bar with the number the download brought.
    expectShown(dumpAfter(run, "screenshot invite-detail-jobs.png"),
                {"JobSearchControlView (0 454; 320 50)", "邀请投递", "查看联系方式", "简历详情"});
    expectShown(dumpAfter(run, "screenshot invite-detail-phone.png"),
                {"JobPhoneNumberControlView (0 454; 320 50)", "13900000967", "打电话", "发短信", "在线交谈"});
    // The SMS pop-up with the masked number the download answered.
    expectShown(dumpAfter(run, "screenshot invite-sms-code.png"),
                {"JobResumeAuthcodeView", "手机号验证", "138****0000", "验证短信中的数字", "取消"});
    // 广州 keeps the age and the experience: its three rows of 31 to 40 with 1-3 years.
    const std::string guangzhou = dumpAfter(run, "wait-for text \"广州\"");
    expectShown(guangzhou, {"Button (0 0; 80 40) \"广州\"", "男/36/本科/1-3年/物流", "男/33/大专/1-3年/物流",
                            "女/38/本科/1-3年/零售"});
    EXPECT_EQ(guangzhou.find("JobSearchTableViewCell (0 225;"), std::string::npos) << guangzhou;
    // The team page's link and the push each bring the resume search forward.
    EXPECT_NE(run.said.find("ok: follow-link tjob:resume -> the app kept the page from loading it"), std::string::npos)
        << run.said;
    expectScreenshots(run, {"invite-home.png", "invite-results.png", "invite-job-panel.png", "invite-detail-jobs.png",
                             "invite-detail-phone.png", "invite-sms-code.png"});
}

// A long keyword typed into the search field: while it is being edited the field shows the end
// of the keyword beside the caret, not its start.
TEST(ResumeSearchScenario, ALongKeywordShowsItsEndWhileTyped) {
    const ScenarioRun run = runScenario("tests/resumes/search-typing.scenario", "search-typing");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string keyword = "餐厅服务员兼职周末晚班收银员和后厨帮工";
    std::string field;
    for (const auto& line : run.dumpLines(0))
        if (line.find("\"" + keyword + "\"") != std::string::npos) field = line;
    ASSERT_FALSE(field.empty()) << run.dump();
    const std::string mark = " [editing: \"";
    const size_t at = field.find(mark);
    ASSERT_NE(at, std::string::npos) << field;
    const std::string shown = field.substr(at + mark.size(), field.size() - at - mark.size() - 2);
    EXPECT_LT(shown.size(), keyword.size()) << field;
    EXPECT_EQ(keyword.substr(keyword.size() - shown.size()), shown) << field;
    EXPECT_NE(shown.find("后厨帮工"), std::string::npos) << field;
    expectScreenshots(run, {"search-typing.png"});
}

// The service records an invitation from the list: a new search's rows, all of them from the
// peer, show the invited job seeker's row with "已邀请" and "交谈".
TEST(ResumeSearchScenario, AnInvitedJobSeekersRowShowsInvitedInTheNextSearch) {
    const ScenarioRun run = runScenario("tests/resumes/invited.scenario", "resume-invited");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The lines of 赵芳's row, from her name to the next row.
    const auto lines = run.dumpLines(0);
    std::vector<std::string> row;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\"赵芳\"") == std::string::npos) continue;
        for (size_t j = i; j < lines.size() && (j == i || lines[j].find("JobSearchTableViewCell") == std::string::npos); ++j)
            row.push_back(lines[j]);
        break;
    }
    ASSERT_FALSE(row.empty()) << run.dump();
    auto shown = [&row](const std::string& text) {
        for (const auto& line : row)
            if (line.find("\"" + text + "\"") != std::string::npos && line.find(" hidden ") == std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(shown("已邀请")) << run.dump();
    EXPECT_TRUE(shown("交谈")) << run.dump();
    EXPECT_FALSE(shown("邀请")) << run.dump();
}

// The hot word's first row, the one a person meets first, takes an invitation: its jobs are
// offered and the invitation succeeds, with no refusal.
TEST(ResumeSearchScenario, TheHotWordsFirstRowTakesAnInvitation) {
    const ScenarioRun run = runScenario("tests/resumes/invite-first.scenario", "resume-invite-first");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The row invited, 杨静, is the list's first: its cell lies at the list's top.
    const std::string results = run.nthDump(0);
    const auto first = results.find("JobSearchTableViewCell (0 0;");
    ASSERT_NE(first, std::string::npos) << results;
    const std::string cell = results.substr(first, results.find("Button (", first) - first);
    EXPECT_NE(cell.find("\"杨静\""), std::string::npos) << results;
    // demo's own positions on show.
    expectShown(run.nthDump(1), {"请选择发送给Ta的职位！", "服务员", "收银员", "传单派发", "发布新职位"});
    for (const char* refusal : {"数据校验失败", "服务器繁忙，请稍后重试"})
        EXPECT_EQ(run.said.find(refusal), std::string::npos) << refusal << "\n" << run.said;
}

namespace {

// The rows of a dump's result list: each line from the list's first row on, as shown, but the
// footer's time of the last load, which moves on with the clock between two searches, and each
// row's "（1天内更新）"-like subtitle, counted from its own search's server day (two searches either
// side of midnight count a day apart), and so the x of the "已邀请" mark laid after it.
const std::regex& updatedSubtitle() {
    static const std::regex updated("\"（[0-9]+天(内|前)更新）\"");
    return updated;
}

std::vector<std::string> resultRows(const std::vector<std::string>& dump) {
    const std::regex& updated = updatedSubtitle();
    std::vector<std::string> rows;
    bool inRows = false;
    for (const auto& line : dump) {
        inRows = inRows || line.find("JobSearchTableViewCell") != std::string::npos;
        if (!inRows || line.find("\"最后加载: ") != std::string::npos || std::regex_search(line, updated)) continue;
        static const std::regex invitedAt("\\([0-9.]+ (.*\"已邀请\")");
        rows.push_back(std::regex_replace(line, invitedAt, "(x $1"));
    }
    return rows;
}

}  // namespace

// Any word finds resumes: "收银员", which none of the hot words' rows holds, finds rows made for it
// in the trades it fits, and the same search again, from the search home, finds the same rows.
TEST(ResumeSearchScenario, AnyWordFindsTheSameResumesTwice) {
    const ScenarioRun run = runScenario("tests/resumes/search-word.scenario", "search-word");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const auto first = resultRows(run.dumpLines(0));
    ASSERT_FALSE(first.empty()) << run.nthDump(0);
    const std::string shown = run.nthDump(0);
    EXPECT_NE(shown.find("最近职位：收银员"), std::string::npos) << shown;
    EXPECT_TRUE(shown.find("/零售\"") != std::string::npos || shown.find("/餐饮\"") != std::string::npos) << shown;
    // The subtitle left out of the compared rows is the one the rows show.
    EXPECT_TRUE(std::regex_search(shown, updatedSubtitle())) << shown;
    EXPECT_EQ(resultRows(run.dumpLines(1)), first) << run.nthDump(1);
}

// "发短信" of a searched resume's phone bar opens the composer with the number, and its "取消"
// and "发送" each end it, back on the resume.
TEST(ResumeSearchScenario, TheComposerFromASearchedResumeEndsByCancelOrSend) {
    const ScenarioRun run = runScenario("tests/resumes/search-message.scenario", "search-message");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string composer = run.nthDump(1);
    for (const char* shown : {"\"新信息\"", "\"收件人：139", "\"取消\"", "\"发送\""})
        EXPECT_NE(composer.find(shown), std::string::npos) << shown << "\n" << composer;
    expectScreenshots(run, {"search-message-composer.png"});
}

// A new search from a list scrolled two pages down shows the new word's rows from their first.
TEST(ResumeSearchScenario, ANewSearchShowsItsFirstRows) {
    const ScenarioRun run = runScenario("tests/resumes/search-again.scenario", "search-again");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string rows = run.dump();
    EXPECT_NE(rows.find("\"最近职位：厨师\""), std::string::npos) << rows;
    EXPECT_EQ(rows.find("\"最近职位：收银员\""), std::string::npos) << rows;
    expectScreenshots(run, {"search-again.png"});
}
