/*
 * Drives the settings screen as a user would and checks what its rows open, what gets stored and
 * which usage events are counted. Most cases push a screen through open() onto the fixture's
 * navigation stack, choose a row, and then advance the clock so that the animation ends before the
 * stack is read. Shared objects such as IMMemMgr and IMSettingHooks carry state from one step to
 * the next, so the order of steps inside a case matters. Two cases build the controller as a local
 * object and never show it, because they look at its option data alone.
 */
#include "settings/actions/IMSettingSelectDelegates.h"
#include "settings/screen/IMSettingViewController.h"

#include "account/screens/IMLoginViewController.h"
#include "chat/quickreply/IMFastReplyListViewController.h"
#include "foundation/Bundle.h"
#include "foundation/UrlOpener.h"
#include "render/Renderer.h"
#include "settings/about/IMAboutViewController.h"
#include "settings/about/IMCommonProblemViewController.h"
#include "settings/feedback/IMFeedBackViewController.h"
#include "settings/options/IMImagineSelectDelegate.h"
#include "settings/industry/IMUserPositionViewController.h"
#include "settings/message/IMMessageSelectViewController.h"
#include "settings/options/rows/IMSettingTableViewCell.h"
#include "shell/IMOperationViewController.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBar.h"
#include "widgets/sheet/IMActionSheet.h"

#include "tests/settings/SettingsPeerFixture.h"
#include "tests/support/SettledStack.h"

namespace {

std::string settingsText(const char* key) { return fd::Bundle::main().localizedString(key, ""); }

}  // namespace

class SettingsScreenTest : public SettingsPeerTest {
protected:
    // Pushes a new settings screen and gives the push half a second to finish, so that cells and
    // the tab dot can be read at once. EXPECT_TRUE is used since an ASSERT macro cannot return
    // from a function that yields a value; a refused push is reported and the case goes on.
    std::shared_ptr<IMSettingViewController> open() {
        auto screen = std::make_shared<IMSettingViewController>();
        // A push while the stack still moves (a pop at an alert's end) would be dropped.
        EXPECT_TRUE(settled::push(*nav, screen));
        ui::drive::advance(0.5);
        return screen;
    }
    // Gives null when there is no cell at that index path or the cell is of another class;
    // showsPoint() accepts that null. The cases fetch the cell again after each change instead of
    // keeping the pointer.
    IMSettingTableViewCell* row(IMSettingViewController& screen, int section, int row) {
        return dynamic_cast<IMSettingTableViewCell*>(screen.optionTableView->cellForRowAtIndexPath({section, row}));
    }
    // The point view may exist without being shown, so being a child of this very cell is what
    // counts. A null cell or a null point view gives false.
    static bool showsPoint(IMSettingTableViewCell* cell) {
        return cell && cell->pointview && cell->pointview->superview() == cell;
    }
};

// The layout must not depend on the selected industry: 4 and 0 both have to give groups of 2 and 4
// rows. The option list has to be there without the screen being pushed.
TEST_F(SettingsScreenTest, TwoGroupsOfSixRowsWithTheirActions) {
    for (int64_t industry : {4, 0}) {
        IMMemMgr::sharedInstance().userSelectedIndustryId = industry;
        IMSettingViewController screen;
        EXPECT_EQ(screen.title(), "设置");
        ASSERT_EQ(screen.settingOption.size(), 2u) << industry;
        ASSERT_EQ(screen.settingOption[0].size(), 2u);
        ASSERT_EQ(screen.settingOption[1].size(), 4u);
        const auto& message = screen.settingOption[0][0];
        EXPECT_EQ(message->optionName, "消息提醒");
        // The key is the option's name followed by _403. The next case reads the same string from
        // storage, so changing the name or the suffix would make rows already seen show their
        // point again.
        EXPECT_EQ(message->seenMarkKey(), "消息提醒_403");
        EXPECT_TRUE(message->isNew);
        EXPECT_TRUE(dynamic_cast<IMMessageSelectDelegate*>(message->delegate.get()));
        EXPECT_TRUE(dynamic_cast<IMNimbleSelectDelegate*>(screen.settingOption[0][1]->delegate.get()));
        EXPECT_TRUE(dynamic_cast<IMiTunesCommentSelectDelegate*>(screen.settingOption[1][0]->delegate.get()));
        EXPECT_TRUE(dynamic_cast<IMProblemSelectDelegate*>(screen.settingOption[1][1]->delegate.get()));
        EXPECT_TRUE(dynamic_cast<IMFeedBackSelectDelegate*>(screen.settingOption[1][2]->delegate.get()));
        EXPECT_TRUE(dynamic_cast<IMAboutSelectDelegate*>(screen.settingOption[1][3]->delegate.get()));
        for (const auto& section : screen.settingOption)
            for (const auto& item : section) {
                EXPECT_FALSE(item->remarks);
                EXPECT_FALSE(item->isCustomCell);
            }
    }
    // Two passes of the loop, each with its own controller, add up to two show events.
    EXPECT_EQ(eventCount("tjob_w_changjwtrk_show"), 2u);
}

TEST_F(SettingsScreenTest, MessageRowPointUntilChosenAndTheTabDotHidden) {
    // The key must be absent at the start, so that the "1" found after open() was written by
    // opening the screen.
    EXPECT_FALSE(storedValue(IMSettingViewController::kBadgeShowedKey));
    auto screen = open();
    EXPECT_EQ(storedValue(IMSettingViewController::kBadgeShowedKey), "1");
    ui::View* dot = tabs->tabBar().viewWithTag(IMSettingViewController::kTabBadgeTag);
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->isHidden());
    // The bar has two tabs, so w is one tab's width and the dot belongs to the second: its left
    // edge is 10 points right of that tab's middle. For a bar 320 wide, w is 160 and x is 160 + 80
    // + 10 = 250.
    const double w = tabs->tabBar().bounds().width() / 2;
    EXPECT_EQ(dot->frame(), ui::Rect(w + w / 2 + 10, 3, 8, 8));
    EXPECT_TRUE(showsPoint(row(*screen, 0, 0)));
    EXPECT_FALSE(showsPoint(row(*screen, 0, 1)));
    ui::Renderer::saveScreenshotIfRequested(*window, "settings");

    // Choosing the row stores its mark and opens the message page. The point is checked again
    // after coming back, when the row has to follow the stored mark.
    ASSERT_TRUE(ui::drive::selectRow(*screen->optionTableView, {0, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(storedValue("消息提醒_403"), "1");
    EXPECT_EQ(top()->typeName(), "IMMessageSelectViewController");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed);
    nav->popViewController(false);
    ui::drive::advance(0.5);
    EXPECT_FALSE(showsPoint(row(*screen, 0, 0)));

    // A new settings screen (as after a restart) reads the stored mark.
    nav->popViewController(false);
    auto again = open();
    EXPECT_FALSE(showsPoint(row(*again, 0, 0)));

    // After a memory warning the screen must still be able to give its title.
    again->didReceiveMemoryWarning();
    EXPECT_EQ(again->title(), settingsText("set_title"));
}

TEST_F(SettingsScreenTest, RowsOpenTheirScreens) {
    struct Case {
        int section, row;
        const char* screen;
    };
    const Case cases[] = {{0, 1, "IMFastReplyListViewController"},
                          {1, 1, "IMCommonProblemViewController"},
                          {1, 2, "IMFeedBackViewController"},
                          {1, 3, "IMAboutViewController"}};
    // One screen serves all the rows: after each one the stack is cut back to it without
    // animation, so the next selection starts from the settings page and not from the page just
    // opened.
    auto screen = open();
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::drive::selectRow(*screen->optionTableView, {c.section, c.row})) << c.screen;
        ui::drive::advance(0.5);
        EXPECT_EQ(top()->typeName(), c.screen);
        nav->popToViewController(screen.get(), false);
        // The help page's loading view goes with its page.
        IMUIUtility::hideLoading();
        ui::drive::advance(0.5);
    }
    // Four rows were chosen and the event was recorded once, so it does not belong to row
    // selection in general.
    EXPECT_EQ(eventCount("tjob_w_changjwtrk_click"), 1u);

    // The opener keeps a list of opened addresses. Clearing it first lets the whole list be
    // compared with one expected entry, and clearing it at the end leaves nothing behind.
    fd::UrlOpener::shared().clear();
    fd::UrlOpener::shared().setCanOpenScheme("itms-apps", true);
    ASSERT_TRUE(ui::drive::selectRow(*screen->optionTableView, {1, 0}));
    EXPECT_EQ(fd::UrlOpener::shared().opened(),
              std::vector<std::string>{"itms-apps://" + IMAppStorePage::host() + "/cn/app/id" + IMAppStorePage::appId()});
    // The store row leaves through a URL, so the navigation stack stays as it was.
    EXPECT_EQ(top(), screen);
    fd::UrlOpener::shared().clear();
}

TEST_F(SettingsScreenTest, LogoutCancelledThenConfirmed) {
    // Both flags start as true so that logging out can be seen to clear them. The tabs are
    // presented over a plain root below, which lets presentedViewController() tell whether the
    // desk is still up.
    auto login = IMLoginViewController::create();
    login->hasAutoLogin = true;
    login->bEnteredDesktop = true;
    IMSettingHooks::shared().loginViewController = [login] { return login; };
    auto presenter = std::make_shared<IMBaseViewController>();
    window->setRootViewController(presenter);
    presenter->presentViewController(tabs, false);
    ui::drive::advance(0.5);
    auto screen = open();
    IMMemMgr::sharedInstance().searchKeyword = std::string("厨师");

    // Both ways of backing out are tried in turn: the cancel button, then a tap beside the sheet.
    // Each must leave the account and the desk untouched and arm the button again, otherwise the
    // next round's tap would find no action.
    for (bool beside : {false, true}) {
        ASSERT_TRUE(ui::drive::tap(*screen->logoutBtn));
        ui::drive::advance(0.5);
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(ui::drive::findByText(*sheet, "是否确定退出登录"));
        EXPECT_EQ(screen->logoutBtn->actionCount(ui::TouchUpInside), 0u) << "disarmed while the sheet is open";
        if (beside) sheet->bkgButtonClicked();
        else ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*sheet, "取消")));
        ui::drive::advance(0.5);
        EXPECT_EQ(screen->logoutBtn->actionCount(ui::TouchUpInside), 1u);
        EXPECT_EQ(IMMemMgr::sharedInstance().uid.get(), std::optional<int64_t>(700));
        EXPECT_TRUE(presenter->presentedViewController());
    }

    ASSERT_TRUE(ui::drive::tap(*screen->logoutBtn));
    ui::drive::advance(0.5);
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    // Row 0 of the sheet's table is the one that confirms. The wait after it is longer because the
    // sheet closes and the desk is dismissed.
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 0}));
    ui::drive::advance(1.0);
    EXPECT_FALSE(IMMemMgr::sharedInstance().uid.get());
    EXPECT_FALSE(login->hasAutoLogin);
    EXPECT_FALSE(login->bEnteredDesktop);
    // The keyword becomes an empty string and not an unset optional; the request time likewise
    // becomes the text "0".
    EXPECT_EQ(IMMemMgr::sharedInstance().searchKeyword, std::optional<std::string>(""));
    EXPECT_EQ(JobMemMgr::sharedInstance().circleEnterRequestTime, std::optional<std::string>("0"));
    EXPECT_FALSE(presenter->presentedViewController()) << "the desk is dismissed";
}

TEST_F(SettingsScreenTest, IndustryOptionNamesTheSelectedIndustry) {
    IMSettingViewController screen;
    auto item = std::make_shared<IMSettingOptionItem>();
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    screen.setIndustryOption(item);
    EXPECT_EQ(screen.markUserIndustryId, 4);
    EXPECT_EQ(item->remarks, settingsText("login_button_hireagent"));
    IMMemMgr::sharedInstance().userSelectedIndustryId = 9;
    // The same item is used again, so for industry 9 the call has to erase the remark left by
    // industry 4, not just skip writing one.
    screen.setIndustryOption(item);
    EXPECT_FALSE(item->remarks);
}

TEST_F(SettingsScreenTest, UnusedActions) {
    auto screen = open();
    auto item = std::make_shared<IMSettingOptionItem>();

    // The no-op handler leaves the screen as it was.
    const size_t eventsBefore = eventNames().size();
    item->delegate = std::make_shared<IMImagineSelectDelegate>();
    item->delegate->settingOptionItemSelectWithController(item, screen);
    ui::drive::advance(0.5);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(IMUIUtility::currentAlert());
    EXPECT_FALSE(IMUIUtility::hintView());
    EXPECT_EQ(eventNames().size(), eventsBefore);
    item->delegate.reset();

    // No operation of kind 4: the operation page still opens, without one.
    IMSettingHooks::shared().operationInfoWithType = [](uint64_t) { return std::shared_ptr<IMOperatinDM>(); };
    // This action and the position one further down clear hidesBottomBarWhenPushed on the settings
    // screen after the push, unlike the message row, which leaves it set.
    IMOperationSelectDelegate().settingOptionItemSelectWithController(item, screen);
    ui::drive::advance(0.5);
    auto* page = dynamic_cast<IMOperationViewController*>(top().get());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->operationDM);
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed) << "cleared after the push";
    nav->popToViewController(screen.get(), false);
    ui::drive::advance(0.5);  // a push asked during the pop would be dropped

    IMUserPositionSelectDelegate().settingOptionItemSelectWithController(item, screen);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "IMUserPositionViewController");
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed);
    nav->popToViewController(screen.get(), false);
    ui::drive::advance(0.5);

    // The store version is never known: no update needed.
    IMUIUtility::showLoading("");
    IMCheckChangeSelectDelegate().settingOptionItemSelectWithController(item, screen);
    // Loading was put up just before the action, so its absence here proves that the action took
    // it down before giving the hint.
    EXPECT_FALSE(IMUIUtility::loadingView());
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), settingsText("no_need_update"));
    ui::drive::advance(2.5);

    // The alert is closed by its button before the next action runs, so it does not stay in the
    // way.
    IMInviteSelectDelegate().settingOptionItemSelectWithController(item, screen);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_TRUE(ui::drive::tapAlertButton("确定"));

    IMReChargeSelectDelegate().settingOptionItemSelectWithController(item, screen);
    auto names = eventNames();
    // The two keys are summed, so the check asks for two events in total without saying which
    // action recorded which.
    EXPECT_EQ(std::count(names.begin(), names.end(), "KEY0") + std::count(names.begin(), names.end(), "KEY29"), 2);
}
