#include "tests/support/ScenarioRun.h"

#include <cstdio>
#include <string>
#include <optional>
#include <vector>

// The store account's first run: batch publishing of two typical jobs, then quick publishing of
// one of them with a new salary, then fast-hire publishing with three interviews.
TEST(BatchScenario, TheFirstRunPublishesABatchThenQuickAndFastHire) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch.scenario", "batch");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The interview requirements: the questions a job seeker answers.
    const std::string questions = run.nthDump(0);
    EXPECT_NE(questions.find("\"您期望的月薪是多少？\""), std::string::npos) << questions;
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("共计3次面试机会"), std::string::npos) << dump;
    expectScreenshots(run, {"batch-shop-types.png", "batch-area-chooser.png", "batch-shop-info.png", "batch-succeeded.png", "quick-form.png",
                            "fast-hire-form.png", "fast-hire-succeeded.png"});
}

// Stopped with the batch job list on view, the program ends cleanly: under the sanitizers a screen
// torn down after the singletons it reaches is reported.
TEST(BatchScenario, StoppingOnTheJobListEndsCleanly) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-stop.scenario", "batch-stop");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("ERROR"), std::string::npos) << run.said;
}

// The summary editor's "完成" stands at 454 below the bar (window 518..558), and with the
// 216-point keyboard up at 238 (window 302..342), ten points above the keyboard's top at 352.
TEST(BatchScenario, TheSummaryEditorsDoneButtonStandsAboveTheKeyboard) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-summary.scenario", "batch-summary");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    std::vector<double> middles;
    const std::string step = "ok: locate text \"完成\" -> ";
    for (size_t at = run.said.find(step); at != std::string::npos; at = run.said.find(step, at + 1)) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(run.said.c_str() + at + step.size(), "%lf %lf", &x, &y), 2) << run.said;
        middles.push_back(y);
    }
    EXPECT_EQ(middles, (std::vector<double>{538, 322})) << run.said;
    expectScreenshots(run, {"batch-summary-keyboard.png"});
}

namespace {
// The dump line of the summary editor's text view ("" when there is none).
std::string textViewLine(const std::vector<std::string>& dump) {
    for (const auto& line : dump) {
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 10, "TextView (") == 0) return line;
    }
    return {};
}
}  // namespace

// Sixty words typed into the summary editor: the box shows the last lines, ending in the last
// word; a drag back down shows the first line again; the box keeps its frame.
TEST(BatchScenario, TheSummaryEditorScrollsToWhatIsTypedAndBackByADrag) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-typing.scenario", "batch-typing");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string typed = textViewLine(run.dumpLines(0));
    ASSERT_FALSE(typed.empty()) << run.said;
    EXPECT_NE(typed.find("TextView (15 10; 290 "), std::string::npos) << typed;
    EXPECT_NE(typed.find(" [lines "), std::string::npos) << typed;  // some lines are scrolled away
    EXPECT_NE(typed.find("word60\"]"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("[lines 1-"), std::string::npos) << typed;
    const std::string top = textViewLine(run.dumpLines(1));
    EXPECT_NE(top.find("[lines 1-"), std::string::npos) << top;
    EXPECT_NE(top.find(": \"负责收银结算，核对每日账目。"), std::string::npos) << top;
    EXPECT_EQ(top.find("word60\"]"), std::string::npos) << top;
    expectScreenshots(run, {"batch-summary-typed.png", "batch-summary-top.png"});
}

namespace {
// The lines of a dump that hold TEXT.
std::vector<std::string> linesWith(const std::vector<std::string>& dump, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : dump)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}
}  // namespace

// What batch publishing gave reaches every screen that reads the company: the vacancy's district
// and negotiable salary, the shop's name and its record's completeness on the "我" tab, the
// address in the company editor.
TEST(BatchScenario, TheShopGivenInBatchPublishingReachesTheProfileAndTheMineTab) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-company.scenario", "batch-company");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const auto positions = run.dumpLines(0);
    const auto summaries = linesWith(positions, "朝阳");
    ASSERT_FALSE(summaries.empty()) << run.nthDump(0);
    EXPECT_NE(summaries.front().find("面议"), std::string::npos) << summaries.front();
    EXPECT_TRUE(linesWith(positions, "面议-面议").empty()) << run.nthDump(0);

    const auto mine = run.dumpLines(1);
    EXPECT_FALSE(linesWith(mine, "\"好又多超市\"").empty()) << run.nthDump(1);
    const auto percent = linesWith(mine, "资料完整度：");
    ASSERT_EQ(percent.size(), 1u) << run.nthDump(1);
    EXPECT_EQ(percent.front().find("资料完整度：100%"), std::string::npos) << percent.front();

    const auto editor = run.dumpLines(2);
    EXPECT_FALSE(linesWith(editor, "北京市东城区东长安街1号").empty()) << run.nthDump(2);
}

namespace {
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    double bottom() const { return y + height; }
};

// Where a `locate TARGET` step found its target (its frame in the window), if it did.
std::optional<Frame> located(const std::string& said, const std::string& target) {
    const std::string step = "ok: locate " + target + " -> ";
    const size_t at = said.find(step);
    if (at == std::string::npos) return std::nullopt;
    const size_t frame = said.find("(frame ", at);
    Frame f;
    if (frame == std::string::npos ||
        std::sscanf(said.c_str() + frame, "(frame %lf %lf %lf %lf)", &f.x, &f.y, &f.width, &f.height) != 4)
        return std::nullopt;
    return f;
}
}  // namespace

// The shop-type screen's hint lies below its grid, 10 points above the window's bottom (as on the
// phone, 474 points into its content below the bar), clear of the last row's pictures and titles.
TEST(BatchScenario, TheShopTypesHintLiesBelowTheGrid) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-address-first.scenario", "address-first");
    ASSERT_EQ(run.code, 0) << run.said;
    const auto hint = located(run.said, "text \"只需三步，快速招到人〜\"");
    ASSERT_TRUE(hint) << run.said;
    EXPECT_EQ(hint->y, 64 + 474) << run.said;
    EXPECT_EQ(hint->bottom(), 568 - 10) << run.said;
    for (const char* grid : {"image \"Job_type_express\"", "image \"Job_type_other\"", "text \"快递\"", "text \"其他\""}) {
        const auto item = located(run.said, grid);
        ASSERT_TRUE(item) << grid << "\n" << run.said;
        EXPECT_LE(item->bottom(), hint->y) << grid;
    }

    // The address tapped first: the row shows whole above the keyboard's top (352).
    const auto address = located(run.said, "text \"北京市东城区东长安街1号8号楼\"");
    ASSERT_TRUE(address) << run.said;
    EXPECT_EQ(address->height, 56) << run.said;
    EXPECT_LE(address->bottom(), 352) << run.said;
}

// The name and the phone typed first, the address tapped with the keyboard up: the row shows
// whole above the keyboard's top, as when it is tapped first.
TEST(BatchScenario, TheAddressTappedAfterOtherRowsShowsAboveTheKeyboard) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-address-after.scenario", "address-after");
    ASSERT_EQ(run.code, 0) << run.said;
    const auto address = located(run.said, "text \"北京市东城区东长安街1号8号楼\"");
    ASSERT_TRUE(address) << run.said;
    EXPECT_EQ(address->height, 56) << run.said;
    EXPECT_LE(address->bottom(), 352) << run.said;
    EXPECT_NE(run.said.find("好又多餐厅"), std::string::npos) << run.said;
}

// The store account's 餐饮 path: the shop-information form's "确定" saves the shop and the flow
// closes, back to where it was opened; the form's loading view no longer stays for good.
TEST(BatchScenario, TheCateringShopFormSavesTheShopAndCloses) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-catering.scenario", "batch-catering");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string closed = run.nthDump(0);
    for (const char* gone : {"JobBatchShopInfoViewController", "JobBatchShopViewController", "加载中..."})
        EXPECT_EQ(closed.find(gone), std::string::npos) << gone << "\n" << closed;
}

// The address ended by Return: the keyboard gone, the list has its frame back and no offset past
// its end: the first row's title shows whole where it showed before the keyboard came (under the
// 43-point band below the bar), the address row whole above the list's foot (60 points above the
// window's).
TEST(BatchScenario, TheListComesBackToItsFirstRowsWhenTheKeyboardGoes) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-address-return.scenario", "address-return");
    ASSERT_EQ(run.code, 0) << run.said;
    const std::string step = "ok: locate text \"店铺名称\" -> ";
    const size_t first = run.said.find(step);
    ASSERT_NE(first, std::string::npos) << run.said;
    const auto before = located(run.said, "text \"店铺名称\"");
    const auto after = located(run.said.substr(first + step.size()), "text \"店铺名称\"");
    ASSERT_TRUE(before && after) << run.said;
    EXPECT_GE(before->y, 64 + 43) << run.said;
    EXPECT_EQ(after->y, before->y) << run.said;
    EXPECT_EQ(after->height, before->height) << run.said;
    const auto address = located(run.said, "text \"北京市东城区东长安街1号8号楼\"");
    ASSERT_TRUE(address) << run.said;
    EXPECT_LE(address->bottom(), 568 - 60) << run.said;
}
