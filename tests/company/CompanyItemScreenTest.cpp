/*
 * Tests the option list screen and the company type chooser. The list tests call the success and
 * failure handlers directly and check marks, order and the delayed pop. The chooser tests present
 * the screen, tap tiles or the skip item, and check three results together: the form posted to the
 * update path, the usage events, and whether the screen is still presented.
 */
#include "company/items/JobCompanyBaseViewController.h"
#include "company/type/JobCompanyTypeViewController.h"
#include "company/profile/JobCompanyProxy.h"
#include "company/entries/JobCompanyTypeEntry.h"
#include "render/Renderer.h"
#include "services/DeviceIdentifier.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/BarButtonItem.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include "tests/company/CompanyFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Each option is named after its id, so "3" becomes "名3". The tests choose entries under another
// name, which shows that matching goes by id.
JobCompanyOptions companyItemOptions(std::initializer_list<const char*> ids) {
    JobCompanyOptions list;
    for (const char* id : ids) list.push_back(IMSettingOptionItem::withIdName(id, std::string("名") + id));
    return list;
}

// Keeps the order of the list, so one helper checks both sorting and marking. An option without an
// id shows up as "-" instead of being dropped.
std::vector<std::string> companyItemIds(const JobCompanyOptions& list, bool selectedOnly = false) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        if (!selectedOnly || item->isSelected) ids.push_back(item->optionId.value_or("-"));
    return ids;
}

}  // namespace

class CompanyItemScreenTest : public CompanyTest {};

TEST_F(CompanyItemScreenTest, BaseMarksTheRowsChoices) {
    struct Case {
        const char* name;
        std::vector<const char*> chosen;  // "" for an entry without an id
        bool sortFlag;
        std::vector<std::string> order, marked;
        // Counts the listed options that were matched, not the entries chosen: choosing "9" and
        // "2" from options 1 to 4 gives 1.
        int64_t selectedNum;
    } cases[] = {
        {"no choices keep the server's order", {}, true, {"1", "2", "3", "4"}, {}, 0},
        {"sorted: the marked lead", {"3", "4"}, true, {"3", "4", "1", "2"}, {"3", "4"}, 2},
        {"unsorted: marks only", {"3", "4"}, false, {"1", "2", "3", "4"}, {"3", "4"}, 2},
        {"an unknown id marks nothing", {"9", "2"}, true, {"2", "1", "3", "4"}, {"2"}, 1},
        {"an entry without id marks nothing", {"", "1"}, false, {"1", "2", "3", "4"}, {"1"}, 1},
    };
    for (const auto& c : cases) {
        // A new screen and a new option list for each case, so marks from one case cannot leak
        // into the next.
        auto screen = std::make_shared<JobCompanyBaseViewController>();
        // An empty string stands for an entry without an id; the test on its first character picks
        // the default-built item.
        for (const char* id : c.chosen)
            screen->selectedListData.push_back(
                *id ? IMSettingOptionItem::withIdName(id, "x") : std::make_shared<IMSettingOptionItem>());
        // With 3 and 4 chosen and sorting on, the result is 3, 4, 1, 2: the marked options move to
        // the front and both groups keep the server's order. With sorting off only the marks
        // change.
        screen->reqCompanySuccessWithSortFlag(companyItemOptions({"1", "2", "3", "4"}), c.sortFlag);
        EXPECT_EQ(companyItemIds(screen->listData), c.order) << c.name;
        EXPECT_EQ(companyItemIds(screen->listData, true), c.marked) << c.name;
        EXPECT_EQ(screen->selectedNum, c.selectedNum) << c.name;
    }
}

TEST_F(CompanyItemScreenTest, FailedFetchHintsThenPops) {
    auto screen = std::make_shared<JobCompanyBaseViewController>();
    nav->pushViewController(screen, false);
    ui::drive::advance(0.5);
    // Put up first so that the check below proves the failure handler takes the loading view down.
    IMUIUtility::showLoading("");
    screen->reqCompanyFail("数据获取失败，请稍后重试");
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(hint(), "数据获取失败，请稍后重试");
    EXPECT_EQ(nav->topViewController(), screen.get());
    // The pop is delayed: right after the failure the screen is still on top with the hint
    // showing, and it has gone once this time has passed.
    ui::drive::advance(3);
    EXPECT_NE(nav->topViewController(), screen.get());

    // Off any navigation stack (a pop-up that never came up): the hint alone.
    auto lone = std::make_shared<JobCompanyBaseViewController>();
    lone->reqCompanyFail("x");
    ui::drive::advance(3);
    // The first screen has already been popped, so only the root is left, and the second failure
    // must not remove it.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

class CompanyTypeChooserTest : public CompanyTest {
protected:
    // The base runs first because it resets the shared interface state. Installing the controller
    // is what lets the entry's make() build it; TearDown undoes this before the base is torn down.
    void SetUp() override {
        CompanyTest::SetUp();
        JobCompanyTypeViewController::install();
    }
    void TearDown() override {
        JobCompanyTypeEntry::uninstallForTesting();
        CompanyTest::TearDown();
    }
    // Presented as the hub presents it.
    std::shared_ptr<JobCompanyTypeViewController> present() {
        auto chooser = std::dynamic_pointer_cast<JobCompanyTypeViewController>(JobCompanyTypeEntry::make());
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(chooser);
        nav->topViewController()->presentViewController(std::make_shared<ui::NavigationController>(chooser), false);
        ui::drive::advance(0.5);
        return chooser;
    }
    bool presented() { return nav->topViewController()->presentedViewController() != nullptr; }
};

TEST_F(CompanyTypeChooserTest, GridTilesCarryTheTypeIds) {
    auto chooser = present();
    ASSERT_EQ(chooser->tiles.size(), 11u);
    std::vector<int> tags;
    for (const auto& tile : chooser->tiles) tags.push_back(tile->tag());
    // The tag, not the position, is the type id. They part ways from the seventh tile on: index 6
    // carries 8, index 8 carries 7 and index 10 carries 0.
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 7, 10, 0}));
    // Three columns share the width less 1. On a screen 320 wide a tile is about 106.33 wide and
    // 98.33 high.
    const double width = (ui::Screen::main().bounds().width() - 1) / 3;
    EXPECT_FLOAT_EQ(chooser->itemWidth, static_cast<float>(width));
    EXPECT_FLOAT_EQ(chooser->itemHeight, static_cast<float>(width) - 8);
    // With three to a row, index 4 is the second tile of the second row, so its frame checks the
    // step across and the step down at once.
    const ui::Rect first = chooser->tiles[0]->frame(), fifth = chooser->tiles[4]->frame();
    EXPECT_DOUBLE_EQ(first.x(), 1);
    EXPECT_DOUBLE_EQ(first.y(), 5);
    EXPECT_NEAR(fifth.x(), 1.5 + chooser->itemWidth, 1e-4);
    EXPECT_NEAR(fifth.y(), chooser->itemHeight + 5, 1e-4);
    EXPECT_NEAR(first.width(), chooser->itemWidth - 2, 1e-4);
    EXPECT_EQ(chooser->title(), "选择店铺类型");
    ui::Renderer::saveScreenshotIfRequested(*window, "company-type-grid");
}

TEST_F(CompanyTypeChooserTest, TapSavesTheTypeAloneAndCloses) {
    // Event counts are compared with this baseline, so events already pending do not matter.
    const size_t shownBefore = usageEvents("tjob_plfb_xuanzhy_show").size();
    auto chooser = present();
    auto shown = usageEvents("tjob_plfb_xuanzhy_show");
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_EQ(shown.back().value("from", ""), "124");
    // The ninth tile ("company_type_building") is type 7.
    ASSERT_TRUE(ui::drive::tap(*chooser->tiles[8]));
    waitFor(JobCompanyProxy::kCompanyUpdatePath, 1);
    const std::map<std::string, std::string> expected{{"typeid", "7"}, {"appmac", fd::DeviceIdentifier::value()}};
    // The whole map is compared, so an additional field in the update would fail the test, not
    // just a wrong type.
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath), expected);
    EXPECT_FALSE(presented());
    shown = usageEvents("tjob_plfb_xuanzhy_show");
    ASSERT_EQ(shown.size(), shownBefore + 2);
    // Showing the screen and tapping a tile record the same event name; only the tap's event has
    // industry "7", so it is found by that field and not by position.
    const auto tapped = std::find_if(shown.begin(), shown.end(),
                                     [](const fd::Value& event) { return event.value("industry", "") == "7"; });
    ASSERT_NE(tapped, shown.end());
    EXPECT_EQ(tapped->value("from", ""), "124");
    EXPECT_EQ(profiles.demoCompanyProfile()["typeid"], "2");  // the demo itself is unchanged
}

TEST_F(CompanyTypeChooserTest, FailedSaveStaysAndMayBeRetried) {
    auto chooser = present();
    // The outer respCode is 0 while the JSON string inside it carries resultcode 1, so this covers
    // a save refused in the inner result. The later save gets the service's own answer.
    http.enqueue("POST", JobCompanyProxy::kCompanyUpdatePath,
                 peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":1}"})"));
    // Index 10 is type 0, which checks that a zero id is still sent as "0".
    ASSERT_TRUE(ui::drive::tap(*chooser->tiles[10]));
    waitFor(JobCompanyProxy::kCompanyUpdatePath, 1);
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["typeid"], "0");
    EXPECT_EQ(hint(), "加载失败，请重试");
    EXPECT_TRUE(presented());
    ui::drive::advance(3);
    ASSERT_TRUE(ui::drive::tap(*chooser->tiles[6]));
    // Waits for 2 because the failed save is already counted; index 6 is type 8.
    waitFor(JobCompanyProxy::kCompanyUpdatePath, 2);
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["typeid"], "8");
    EXPECT_FALSE(presented());
}

TEST_F(CompanyTypeChooserTest, SkipClosesWithoutRequest) {
    const size_t skipsBefore = usageEvents("tjob_plfb_xuanzhy_skipclic").size();
    auto chooser = present();
    auto item = chooser->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "跳过");
    item->action(*item);
    // Settling before the zero check gives a request sent by mistake time to reach the server and
    // be counted.
    settle();
    EXPECT_FALSE(presented());
    EXPECT_EQ(asked(JobCompanyProxy::kCompanyUpdatePath), 0u);
    EXPECT_EQ(usageEvents("tjob_plfb_xuanzhy_skipclic").size(), skipsBefore + 1);
}
