/*
 * Checks the panels of the resume search home and the search history they show. Searches enter
 * through the history panel or straight through JobSearchHistoryManager, and are read back both
 * from the store and from the titles of the buttons on view. The link between the two is the
 * stored user defaults, so a new store or panel object sees what an earlier one wrote, even one in
 * a process that died. The layout tests open the home through the fixture and work out the
 * expected frames from the screen width, since the panels stretch with it.
 */
#include "HomeFixture.h"

#include "base/screen/StringSizeAdditions.h"
#include "render/Renderer.h"
#include "resumes/search/home/JobMainSearchAboveView.h"
#include "resumes/search/home/JobMainSearchBottomView.h"
#include "resumes/search/home/JobMainSearchHistoryView.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"
#include "ui/Screen.h"

#include <cmath>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Hidden buttons are skipped, so the result is what a person can read, in button order, and not
// what the panel holds in reserve.
std::vector<std::string> panelsShownEntries(const JobMainSearchHistoryView& view) {
    std::vector<std::string> shown;
    for (const auto& button : view.entryButtons)
        if (!button->isHidden()) shown.push_back(button->currentTitle());
    return shown;
}

// Frames in thirds of the screen, to a rounding error.
bool panelsNear(const ui::Rect& a, const ui::Rect& b) {
    // A third of 320 has no exact binary form, so equal layouts worked out in a different order
    // can differ in the last digits.
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}
}  // namespace

TEST_F(HomeTest, TheHistoryKeepsEverySearchOnceNewestFirstAndShowsTheThreeNewest) {
    auto view = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 0, 320, 0));
    JobSearchHistoryManager store;
    // With no history the panel takes no height, which lets what lies under it move up.
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->searchHeight(), 0);
    EXPECT_TRUE(store.get_SearchHistoryData().empty());

    view->insertSearchText("销售");
    EXPECT_FALSE(view->isHidden());
    // The caption's 30 points and one row of 45 make 75, however few entries the row has.
    EXPECT_EQ(view->searchHeight(), 75);
    EXPECT_EQ(panelsShownEntries(*view), std::vector<std::string>{"销售"});
    view->insertSearchText("销售");
    EXPECT_EQ(store.get_SearchHistoryData(), std::vector<std::string>{"销售"});

    // The last word inserted stands first. "销售" is now the fourth, so it leaves the panel but
    // stays in the store.
    for (const char* word : {"导购", "人事", "文员"}) view->insertSearchText(word);
    EXPECT_EQ(panelsShownEntries(*view), (std::vector<std::string>{"文员", "人事", "导购"}));
    EXPECT_EQ(store.get_SearchHistoryData(), (std::vector<std::string>{"文员", "人事", "导购", "销售"}));
    // An older one searched again comes to the front from where it stood.
    EXPECT_TRUE(store.insert_Data("销售"));
    // The store was changed behind the panel's back, so the panel has to be told to read it again.
    view->refreshViewWithData();
    EXPECT_EQ(store.get_SearchHistoryData(), (std::vector<std::string>{"销售", "文员", "人事", "导购"}));

    // Nothing usable: nothing stored, the panel as it was.
    for (const char* text : {"", "(null)", "null", "NULL", "Null"}) {
        // Both ways in are tried: the store answers false, and the panel must drop the text
        // without redrawing anything else.
        EXPECT_FALSE(store.insert_Data(text)) << text;
        view->insertSearchText(text);
    }
    EXPECT_EQ(store.get_SearchHistoryData().size(), 4u);
    EXPECT_EQ(panelsShownEntries(*view), (std::vector<std::string>{"销售", "文员", "人事"}));

    // Three entries side by side under the caption, tagged 1000 on.
    const double third = ui::Screen::main().bounds().width() / 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->entryButtons[size_t(i)]->tag(), 1000 + i);
        EXPECT_TRUE(panelsNear(view->entryButtons[size_t(i)]->frame(), ui::Rect(third * i, 30, third, 45))) << i;
    }
    EXPECT_EQ(view->titleLabel->frame(), ui::Rect(15, 0, 200, 30));
    // Stored across launches: a new panel reads the same entries.
    auto again = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 0, 320, 0));
    EXPECT_EQ(panelsShownEntries(*again), (std::vector<std::string>{"销售", "文员", "人事"}));
}

TEST_F(HomeTest, EverySearchStoredIsKeptByACrashRightAfterItInOrder) {
    // A history an earlier launch stored as one value under the key.
    auto& defaults = fd::UserDefaults::standard();
    defaults.setObject(JobSearchHistoryManager::kDefaultsKey, fd::Value::array({"java", "销售"}));
    // Flushed before the fork, so that it counts as what an earlier launch left behind.
    ASSERT_TRUE(defaults.synchronize());

    // The child works on its own copy of memory. Only what it stores outside the process can reach
    // the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JobSearchHistoryManager store;
        bool ok = true;
        // insert_Data stands before "&& ok", so a failed word does not keep the later ones from
        // being tried.
        for (const char* word : {"人事", "java", "文员"}) ok = store.insert_Data(word) && ok;
        ::_exit(ok ? 0 : 1);  // no flush, no clean-up: a crash
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so a normal exit is checked before the code.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The next launch reads every search, newest first, and shows the three newest.
    defaults.reload();
    // From java, 销售: 人事 goes in front, java moves up from second place, then 文员 goes in front. The
    // reload above matters because the parent's values date from before the child's writes.
    EXPECT_EQ(JobSearchHistoryManager().get_SearchHistoryData(),
              (std::vector<std::string>{"文员", "java", "人事", "销售"}));
    auto view = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 0, 320, 0));
    EXPECT_EQ(panelsShownEntries(*view), (std::vector<std::string>{"文员", "java", "人事"}));
}

TEST_F(HomeTest, TheKeywordFollowsTheFieldTypedOrSetAndTheCityWidensTheButton) {
    auto home = homeOpened();
    ASSERT_TRUE(home);
    auto& box = *home->middleView;
    const double width = ui::Screen::main().bounds().width();
    // Before a city: the spinner turns beside a 58-point button, the field from 86.
    EXPECT_TRUE(box.indicatorView->isAnimating());
    // Centred on the button: 16.25 + (37.5 - 27.5) / 2 = 21.25.
    EXPECT_EQ(box.indicatorView->frame(), ui::Rect(20, 21.25, 27.5, 27.5));
    EXPECT_EQ(box.zoonBtn->frame(), ui::Rect(15, 16.25, 58, 37.5));
    // 86 is the button's 15 + 58 and a gap of 13. The width leaves 16 points free on the right.
    EXPECT_EQ(box.searchTf->frame(), ui::Rect(86, 16.25, width - 102, 37.5));
    EXPECT_EQ(box.searchBtn->frame(), ui::Rect(20, 70, width - 40, 44));
    EXPECT_EQ(box.searchBtn->currentTitle(), "搜索简历");
    EXPECT_EQ(box.searchTf->placeholder(), "请输入职位名称");

    // Text set by code has to reach keyWord just as typed text does.
    box.searchTf->setText("销售");
    EXPECT_EQ(box.keyWord, "销售");
    const size_t began = homeEvents("tjob_fjqzz_sjl_searchbox_click");
    ASSERT_TRUE(ui::drive::tap(*box.searchTf));
    EXPECT_EQ(homeEvents("tjob_fjqzz_sjl_searchbox_click"), began + 1);
    ui::drive::type(*box.searchTf, "员");
    EXPECT_EQ(box.keyWord, "销售员");
    // A touch on the panel ends the editing.
    ASSERT_TRUE(ui::drive::tap(box));
    EXPECT_FALSE(box.searchTf->isEditing());
    ASSERT_TRUE(ui::drive::tap(*box.searchBtn));
    auto screen = homeSearchOpened();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->keyWord, "销售员");

    box.setTitleForZoonBtn("上海");
    // Measured in the button's own font, so the expected frames follow the font in use.
    const double title = StringSizeAdditions::imSizeWithFont("上海", box.zoonBtn->titleLabel().font()).width;
    EXPECT_FALSE(box.indicatorView->isAnimating());
    EXPECT_EQ(box.zoonBtn->frame(), ui::Rect(15, 16.25, title + 30, 37.5));
    // The field gives up exactly what the button gains: its right edge stays 16 points from the
    // screen's.
    EXPECT_EQ(box.searchTf->frame(), ui::Rect(15 + title + 30 + 13, 16.25, width - 74 - title, 37.5));
    EXPECT_EQ(box._lineView->frame().x(), title + 30 + 5);
    // Stopping the spinner this way reports a failed location, and replaces even a city name
    // already shown.
    box.stopIndicatorViewRun();
    EXPECT_EQ(box.zoonBtn->currentTitle(), "定位失败");
}

TEST_F(HomeTest, TheStripAndTheHotTagsAreLaidOutAsTheirRowsAndColumns) {
    auto home = homeOpened();
    ASSERT_TRUE(home);
    const double width = ui::Screen::main().bounds().width(), third = width / 3;
    auto& strip = *home->aboveView;
    strip.reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText("赠送简历点数：", "3", "剩余推广金额：", "36.50元");
    EXPECT_EQ(strip.pointNumShowLb->frame().x(), 20);
    // Each value starts where its caption ends, whatever width the caption's text needs.
    EXPECT_EQ(strip.pointNumLb->frame().x(), strip.pointNumShowLb->frame().maxX());
    EXPECT_EQ(strip.leftMoneyShowLb->frame().x(), width / 2 + 20);
    EXPECT_EQ(strip.leftMoneyLb->frame().x(), strip.leftMoneyShowLb->frame().maxX());
    EXPECT_EQ(strip.middleLine->frame(), ui::Rect(width / 2 - 0.25, 10, 0.5, 20));

    auto& tags = *home->bottomView;
    // The caption's 30 points, four rows of 45 and 10 points below them.
    EXPECT_EQ(tags.bottomHeight(), 220);
    ASSERT_EQ(tags.wordButtons.size(), 12u);
    const char* order[] = {"销售", "导购", "营业员", "人事", "文员", "会计员", "房产", "客服", "服务员", "技工", "司机", "快递员"};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(tags.wordButtons[i]->currentTitle(), order[i]);
        // Three columns, filled row by row: tag 4 is in column 1 of row 1, at x = third and y =
        // 75.
        EXPECT_TRUE(panelsNear(tags.wordButtons[i]->frame(), ui::Rect(third * double(i % 3), 30 + 45 * double(i / 3), third, 45))) << i;
    }
    for (const char* word : {"销售", "快递员"}) home->historyView->insertSearchText(word);
    // The history has just gained height, so the frames are set again before the tags can be
    // expected below it.
    home->refreshViewFrame();
    home->middleView->setTitleForZoonBtn("北京");
    ui::drive::advance(0.1);
    EXPECT_EQ(tags.frame().y(), home->historyView->frame().maxY());
    ui::Renderer::saveScreenshotIfRequested(*window, "search-home-panels");
}
