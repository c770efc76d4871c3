/*
 * Checks the list for switching industry: which row carries the check mark, and that a change is
 * stored after the user confirms it. The shared userSelectedIndustryId is both the input and the
 * result. Tests set it, build a new screen, select rows, answer the alert, then compare the id
 * with the visible check mark.
 */
#include "settings/industry/IMUserPositionViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "widgets/IMAlertView.h"

#include "tests/settings/SettingsFixture.h"

class IndustrySwitchTest : public SettingsTest {
protected:
    // Set userSelectedIndustryId before calling this, as the new screen takes its check mark from
    // it.
    void show() {
        screen = std::make_shared<IMUserPositionViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::drive::advance(0.5);
    }
    // The rows that carry the check mark, by title.
    std::vector<std::string> checked() {
        std::vector<std::string> out;
        for (int row = 0; row < screen->tableView->numberOfRowsInSection(0); ++row) {
            auto* cell = screen->tableView->cellForRowAtIndexPath({0, row});
            if (cell && cell->accessoryType == ui::TableViewCellAccessoryType::Checkmark)
                out.push_back(cell->textLabel().text());
        }
        return out;
    }
    std::shared_ptr<IMUserPositionViewController> screen;
};

TEST_F(IndustrySwitchTest, FiveIndustriesWithTheCurrentChecked) {
    // Ids are not row numbers: 4 belongs to row 0, and further down row 2 stores 1.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    show();
    EXPECT_EQ(screen->title(), "切换行业");
    ASSERT_EQ(screen->tableView->numberOfRowsInSection(0), 5);
    const std::vector<std::string> names = {"招聘", "房产", "二手车", "生活服务", "其他"};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(screen->tableView->cellForRowAtIndexPath({0, row})->textLabel().text(), names[row]);
    EXPECT_EQ(checked(), std::vector<std::string>{"招聘"});

    // An id that matches no entry checks nothing.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 9;
    show();
    EXPECT_TRUE(checked().empty());
}

TEST_F(IndustrySwitchTest, SwitchingAsksFirstAndHappensOnlyOnYes) {
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    show();
    // The current industry: no question.
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 0}));
    EXPECT_FALSE(IMUIUtility::currentAlert());

    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 2}));
    auto* alert = IMUIUtility::currentAlert();
    ASSERT_TRUE(alert);
    // Without a title the question is the alert's only text.
    EXPECT_EQ(alert->title() + alert->message(), "确定要切换到这个行业吗？");
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    // Cancelling must leave both the stored id and the mark alone; the same row can then be chosen
    // again and asks again.
    EXPECT_EQ(IMMemMgr::sharedInstance().userSelectedIndustryId, 4);
    EXPECT_EQ(checked(), std::vector<std::string>{"招聘"});

    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 2}));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_EQ(IMMemMgr::sharedInstance().userSelectedIndustryId, 1);
    EXPECT_EQ(checked(), std::vector<std::string>{"二手车"});
    // The tapped row must not stay highlighted once the switch is done.
    EXPECT_FALSE(screen->tableView->indexPathForSelectedRow());
}
