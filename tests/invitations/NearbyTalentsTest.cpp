#include "tests/publishing/PublishFixture.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "invitations/manage/JobInviteTalentManage.h"
#include "invitations/nearby/JobCanInviteView.h"
#include "invitations/nearby/JobCanInviteViewController.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "peers/http/resumes/InviteGuestService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "hub/support/JobLoginGate.h"
#include "render/Renderer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "tests/support/PairValue.h"

namespace {

// The usage lines waiting to be sent, as (event name, type).
std::vector<std::pair<std::string, std::string>> nearbyPendingUsage() {
    auto& reporter = IMReport::shareIntance();
    reporter.waitForQueue();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& line : reporter.pendingLines()) {
        fd::Value record = IMReport::p_revertFormatReportItem(line);
        out.emplace_back(record.value("k", ""), record.value("type", ""));
    }
    return out;
}

bool nearbyPaints(const std::shared_ptr<ui::Image>& image, ui::Color colour) {
    if (!image) return false;
    const ui::Color c = image->pixel(0, 0).value_or(ui::Color::clear());
    return std::abs(c.r - colour.r) < 0.01 && std::abs(c.g - colour.g) < 0.01 && std::abs(c.b - colour.b) < 0.01;
}

// A nearby list reply of N talents: "cname" from NAMES in turn, distinct user ids.
std::string nearbyListReply(int n, int64_t left, int64_t total, std::vector<std::string> names = {"服务员"}) {
    fd::Value data = fd::Value::array();
    for (int i = 0; i < n; ++i)
        data.push_back({{"ruserid", 30000001 + i}, {"rid", 50000001 + i}, {"name", "求职者" + std::to_string(i + 1)},
                        {"cname", names[size_t(i) % names.size()]}, {"dis", "800"}, {"sourcetype", "2"}, {"jid", "5001"}});
    return fd::Value{{"resultcode", 0}, {"resultmsg", ""},
                     {"result", {{"totalnum", total}, {"leftnum", left}, {"data", data}}}}
        .dump();
}

std::string nearbyGrabReply(const fd::Value& result) {
    return fd::Value{{"resultcode", 0}, {"resultmsg", "邀请成功"}, {"result", result}}.dump();
}

}  // namespace

class NearbyViewTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        for (const auto& line : nearbyPendingUsage()) ++usageBefore[line.first];
    }
    // The usage events of NAME recorded since the test began (earlier tests' lines may still
    // wait, and a refused batch goes back behind newer lines).
    std::vector<std::string> nearbyUsageEvents(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& line : nearbyPendingUsage())
            if (line.first == name) out.push_back(line.second);
        const auto before = usageBefore.find(name);
        const size_t skip = before == usageBefore.end() ? 0 : std::min(before->second, out.size());
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skip));
        return out;
    }
    std::map<std::string, size_t> usageBefore;

    void TearDown() override {
        ui::Screen::main().setSize({320, 568});
        JobLoginGate::hook() = nullptr;
        PublishTest::TearDown();
    }
};

// The grab button is grey and inert below one mark, orange-yellow and active from one on, never
// shows the count, and takes 150/320 of the screen 15 points from the right edge.
TEST_F(NearbyViewTest, TheGrabButtonFollowsTheMarksAndTheScreenWidth) {
    struct Case {
        double screen;
        int count;
        double x, width;
        bool active;
    } cases[] = {{320, 0, 155, 150, false}, {320, 1, 155, 150, true}, {375, 12, 184.2, 175.8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " / " + std::to_string(c.count));
        ui::Screen::main().setSize({c.screen, 568});
        auto view = JobCanInviteView::initWithFrame(ui::Rect(0, 0, c.screen, 455));
        view->creatSubmitButtonWithCount(c.count);
        auto& button = *view->submitButton;
        EXPECT_EQ(button.superview(), view->allChooseView.get());
        EXPECT_NEAR(button.frame().x(), c.x, 0.05);
        EXPECT_NEAR(button.frame().width(), c.width, 0.05);
        EXPECT_EQ(button.frame().y(), 7.5);
        EXPECT_EQ(button.frame().height(), 35);
        EXPECT_EQ(button.isUserInteractionEnabled(), c.active);
        EXPECT_TRUE(nearbyPaints(button.currentBackgroundImage(),
                                 c.active ? ColorAdditions::imQvOrangeColor() : ColorAdditions::colorWithHex(0xD8D0C3)));
        EXPECT_EQ(button.currentTitle(), fd::Bundle::main().localizedString("job_grab_list_submit"));
        EXPECT_EQ(button.currentTitle().find(std::to_string(c.count)), std::string::npos);
        // Replaced, not stacked.
        view->creatSubmitButtonWithCount(c.count);
        size_t buttons = 0;
        for (const auto& sub : view->allChooseView->subviews())
            if (sub == view->submitButton || sub.get() == &button) ++buttons;
        EXPECT_EQ(buttons, 1u);
    }
}

// The two states; the empty view's tap asks the page to reload and covers the view with the
// radar, which the page takes away; the flying logo waits in the window, transparent, and
// leaves it with the view's parts.
TEST_F(NearbyViewTest, ListAndEmptyStatesTheReloadRadarAndTheLogo) {
    auto view = JobCanInviteView::initWithFrame(ui::Rect(0, 0, 320, 455));
    EXPECT_TRUE(view->headView->isHidden());
    EXPECT_TRUE(view->allChooseView->isHidden());
    EXPECT_EQ(view->listView->frame(), ui::Rect(0, 44, 320, 455 - 49 - 44));
    EXPECT_FALSE(view->hasFreeLoginView());
    EXPECT_EQ(view->allChooseView->frame(), ui::Rect(0, 455 - 49, 320, 49));

    view->showNoListView();
    EXPECT_EQ(view->listView->frame(), ui::Rect(0, 0, 320, 455));
    EXPECT_FALSE(view->jobNoDataView().isHidden());
    EXPECT_EQ(view->jobNoDataView().frame(), view->listView->frame());
    EXPECT_EQ(view->jobNoDataView().textLab().text(), JobCanInviteView::kEmptyText);
    EXPECT_FALSE(view->jobNoDataView().hasButton());
    EXPECT_TRUE(view->headView->isHidden());
    EXPECT_TRUE(view->allChooseView->isHidden());

    int reloads = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe(JobCanInviteView::kReloadNotification, nullptr,
                                                                 [&](const fd::Notification&) { ++reloads; });
    view->jobNoDataView().tap();
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(view->radarLoadingView);
    EXPECT_EQ(view->radarLoadingView->superview(), view.get());
    EXPECT_EQ(view->radarLoadingView->frame(), view->bounds());
    auto radar = view->radarLoadingView;
    view->resetRadarView();
    EXPECT_FALSE(view->radarLoadingView);
    EXPECT_FALSE(radar->superview());

    view->showListView();
    EXPECT_TRUE(view->jobNoDataView().isHidden());
    EXPECT_FALSE(view->headView->isHidden());
    EXPECT_FALSE(view->allChooseView->isHidden());
    EXPECT_EQ(view->listView->frame(), ui::Rect(0, 44, 320, 455 - 49 - 44));

    auto logo = view->parabolaView;
    ASSERT_TRUE(logo && logo->image());
    EXPECT_EQ(logo->superview(), ui::Application::shared().window().get());
    EXPECT_EQ(logo->alpha(), 0);
    view->clearView();
    EXPECT_FALSE(logo->superview());
    EXPECT_FALSE(view->listView);
}

// A guest sees the tip over the top 40 points; closing it records the close event of its type
// and takes it away; its line opens the login screen without a question. The key word is orange,
// the rest white; a tip without its key word in the text is all white.
TEST_F(NearbyViewTest, TheGuestsLoginTip) {
    std::vector<bool> asks;
    JobLoginGate::hook() = [&asks](bool ask) {
        asks.push_back(ask);
        return true;
    };
    IMMemMgr::sharedInstance().bFreeLogin = true;
    auto view = JobCanInviteView::initWithFrame(ui::Rect(0, 0, 320, 455));
    ASSERT_TRUE(view->hasFreeLoginView());
    auto& tip = view->jobFreeLoginView();
    EXPECT_EQ(tip.superview(), view.get());
    EXPECT_EQ(tip.frame(), ui::Rect(0, 0, 320, 40));
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_plq_fcts1_show").size(), 1u);
    const auto& text = tip.tipLabel().attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), JobCanInviteView::kGuestTipText);
    const size_t keyAt = ui::utf16Length("未");
    EXPECT_EQ(text->attributesAt(keyAt).foreground, ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(text->attributesAt(keyAt + 1).foreground, ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(text->attributesAt(0).foreground, ui::Color::whiteColor());
    EXPECT_EQ(text->attributesAt(keyAt + 2).foreground, ui::Color::whiteColor());
    EXPECT_LT(tip.tipLabel().frame().maxX(), tip.closeButton->frame().x() + 10);
    EXPECT_EQ(tip.closeButton->frame().maxX(), 320);
    ui::Renderer::saveScreenshotIfRequested(*view, "nearby-guest-tip");

    tip.loginButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(asks, std::vector<bool>{false});
    tip.closeButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(tip.superview());
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_plq_fcts1yes_click").size(), 1u);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_plq_fcts1no_click").size(), 1u);

    // Type 1 has events of its own; other types none.
    for (unsigned type : {1u, 2u}) {
        auto other = JobFreeLoginTipView::initWithFrame(ui::Rect(0, 0, 320, 0));
        EXPECT_EQ(other->height, JobFreeLoginTipView::kDefaultHeight);
        other->setType(type);
        other->showViewWithTextKeyWithFont("看图聊也能找到人", std::string("登录"), std::nullopt);
        const auto& plain = other->tipLabel().attributedText();
        ASSERT_TRUE(plain);
        for (size_t i = 0; i < plain->length(); ++i) EXPECT_EQ(plain->attributesAt(i).foreground, ui::Color::whiteColor());
        other->needLogin();
        other->hideView();
    }
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ktl_fcts1yes_click").size(), 1u);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ktl_fcts1no_click").size(), 1u);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_plq_fcts1yes_click").size(), 1u);
    EXPECT_EQ(asks, (std::vector<bool>{false, false, false}));
}

// The page hosted as the invite tab hosts it, over the demo account's nearby talents on the
// local publish peer.
class NearbyTalentsTest : public NearbyViewTest {
protected:
    void SetUp() override {
        NearbyViewTest::SetUp();
        service = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        service->install(http);
        JobLoginGate::hook() = [this](bool ask) {
            loginAsks.push_back(ask);
            return IMMemMgr::sharedInstance().bFreeLogin;
        };
        host = showRoot();
        grabToken = fd::NotificationCenter::defaultCenter().observe(
            JobCanInviteViewController::kInviteSuccess, nullptr, [this](const fd::Notification&) { ++grabPosts; });
        alertToken = fd::NotificationCenter::defaultCenter().observe(
            JobCanInviteViewController::kRefreshAlertText, nullptr, [this](const fd::Notification&) { ++alertTextPosts; });
    }
    void TearDown() override {
        page.reset();
        manage.reset();
        NearbyViewTest::TearDown();
    }

    // Makes the page, hosted, and loads it (a reply may be queued first).
    void open() {
        manage = JobInviteTalentManage::init();
        manage->currentViewController = host;
        page = JobCanInviteViewController::initWithCurrentController(host);
        page->setJobInviteTalentManage(manage);
        host->view()->addSubview(page->view());
        page->requestDataForReloadPage();
        settle();
    }
    JobCanInviteView& view() { return *page->jobCanInviteView; }
    JobInviteTalentCell& cell(int row) {
        auto* found = dynamic_cast<JobInviteTalentCell*>(view().listView->cellForRowAtIndexPath({0, row}));
        if (!found) {
            view().listView->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
            found = dynamic_cast<JobInviteTalentCell*>(view().listView->cellForRowAtIndexPath({0, row}));
        }
        return *found;
    }
    int marked() const {
        int n = 0;
        for (const auto& row : page->jobCanInviteArray) n += row->isSelected ? 1 : 0;
        return n;
    }
    std::string selectAllImage() {
        auto image = view().selectedAllBtn->image(ui::StateSelected);
        return image == ui::Image::named("job_icon_checkpark") ? "checkpark"
               : image == ui::Image::named("job_icon_checked") ? "checked"
               : image == ui::Image::named("job_icon_check")   ? "check"
                                                               : "?";
    }
    std::string hint() const { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    std::string alertTitle() const { return IMUIUtility::currentAlert() ? IMUIUtility::currentAlert()->title() : ""; }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& row : page->jobCanInviteArray) names.push_back(row->name.value_or(""));
        return names;
    }
    std::string grabbedData(size_t which = 0) {
        auto sent = requestsTo(peer::PublishInviteService::kInvitePath);
        return sent.size() > which ? pairValue(sent[which].queryPairs(), "data", "") : "<not sent>";
    }

    std::unique_ptr<peer::PublishInviteService> service;
    std::shared_ptr<IMBaseViewController> host;
    std::shared_ptr<JobInviteTalentManage> manage;
    std::shared_ptr<JobCanInviteViewController> page;
    std::vector<bool> loginAsks;
    int grabPosts = 0, alertTextPosts = 0;
    fd::ObserverToken grabToken, alertToken;
};

// 40 rows with 100 grabs left: the first 30 come marked, the bar says 100; select-all marks ten
// more from the top, then takes every mark away.
TEST_F(NearbyTalentsTest, SelectAllTogglesBetweenTheQuotaAndNothing) {
    http.enqueue("GET", peer::PublishInviteService::kListPath, peer::HttpReply::json(nearbyListReply(40, 100, 100)));
    open();
    ASSERT_EQ(page->jobCanInviteArray.size(), 40u);
    EXPECT_EQ(marked(), 30);
    EXPECT_EQ(page->selectedCount, 30);
    EXPECT_EQ(page->selectType, 1u);
    EXPECT_EQ(selectAllImage(), "checkpark");
    EXPECT_TRUE(view().selectedAllBtn->isSelected());
    const auto& line = view().selecedNumRTLabel->attributedText();
    ASSERT_TRUE(line);
    EXPECT_NE(line->string().find("100"), std::string::npos);
    const size_t at = ui::utf16Length(line->string().substr(0, line->string().find("100")));
    EXPECT_EQ(line->attributesAt(at).foreground, ColorAdditions::colorWithHex(0xFF7700));
    EXPECT_FALSE(view().selecedNumRTLabel->isHidden());
    EXPECT_TRUE(view().submitButton->isUserInteractionEnabled());
    EXPECT_EQ(cell(3).reuseIdentifier(), "JobInviteTalentCell3");
    EXPECT_EQ(cell(3).checkButton->tag(), 803);
    EXPECT_EQ(cell(3).statusButton->tag(), 803);
    ui::Renderer::saveScreenshotIfRequested(*window, "nearby-list");

    view().selectedAllBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(marked(), 40);
    EXPECT_EQ(page->selectType, 2u);
    EXPECT_EQ(selectAllImage(), "checked");
    view().selectedAllBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(page->selectType, 0u);
    EXPECT_FALSE(view().selectedAllBtn->isSelected());
    EXPECT_FALSE(view().submitButton->isUserInteractionEnabled());
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_quanxuan_click").size(), 2u);
}

// Marks stop at the quota: with 3 left and 3 marked a fourth shows the quota alert with the
// total, and its box stays empty; taking a mark off frees one.
TEST_F(NearbyTalentsTest, MarksStopAtTheQuota) {
    http.enqueue("GET", peer::PublishInviteService::kListPath, peer::HttpReply::json(nearbyListReply(6, 3, 20)));
    open();
    ASSERT_EQ(marked(), 3);
    auto& fourth = *cell(3).checkButton;
    fourth.sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    // Without a title the alert shows its message in the title's place.
    EXPECT_EQ(IMUIUtility::currentAlert()->title() + IMUIUtility::currentAlert()->message(),
              JobCanInviteViewController::quotaMessage());
    EXPECT_NE(JobCanInviteViewController::quotaMessage().find("20"), std::string::npos);
    ASSERT_TRUE(ui::drive::tapAlertButton(fd::Bundle::main().localizedString("knowYes")));
    EXPECT_FALSE(fourth.isSelected());
    EXPECT_EQ(marked(), 3);

    cell(0).checkButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(page->selectedCount, 2);
    cell(3).checkButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(cell(3).checkButton->isSelected());
    EXPECT_TRUE(page->jobCanInviteArray[3]->isSelected);
    EXPECT_FALSE(page->jobCanInviteArray[0]->isSelected);
    EXPECT_EQ(page->selectedCount, 3);

    // Nothing left: select-all only alerts.
    IMMemMgr::sharedInstance().jobGrabLeft = 0;
    view().selectedAllBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(page->selectedCount, 0);
    EXPECT_EQ(marked(), 3);
}

// The filter offers each usable position once, in order of first appearance; a position shows
// its rows alone without pull-to-refresh; "不限" brings all back; a position with no row left
// falls back to all rows and resets the filter.
TEST_F(NearbyTalentsTest, ThePositionFilter) {
    http.enqueue("GET", peer::PublishInviteService::kListPath,
                 peer::HttpReply::json(nearbyListReply(7, 30, 30, {"厨师", "", "null", "服务员", "NULL", "(null)", "厨师"})));
    open();
    ASSERT_EQ(page->jobCanInviteArray.size(), 7u);
    EXPECT_EQ(page->menuData, (std::vector<std::string>{"厨师", "服务员"}));
    auto& menu = *view().sortMenu;
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_EQ(menu.items()[0]->title, "职位：不限");
    EXPECT_EQ(menu.items()[0]->rowCount(), 3);
    EXPECT_FALSE(menu.isHidden());
    ASSERT_TRUE(page->refreshHeaderView);

    page->pullDownMenuDidSelectRowAtColumnRow(menu, 0, 1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"求职者1", "求职者7"}));
    EXPECT_FALSE(page->refreshHeaderView);
    page->pullDownMenuDidSelectRowAtColumnRow(menu, 0, 0);
    EXPECT_EQ(page->jobCanInviteArray.size(), 7u);
    EXPECT_TRUE(page->refreshHeaderView);
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_zhiweixuanze_click").size(), 2u);

    // Every 服务员 row grabbed meanwhile: choosing it shows all rows again, filter back at 不限.
    std::erase_if(page->tmpCanInviteArray, [](const auto& row) { return row->cname == std::string("服务员"); });
    page->pullDownMenuDidSelectRowAtColumnRow(menu, 0, 2);
    EXPECT_EQ(page->jobCanInviteArray.size(), 6u);
    EXPECT_EQ(page->menuData, (std::vector<std::string>{"厨师"}));
    EXPECT_EQ(menu.items()[0]->title, "职位：不限");
    EXPECT_TRUE(page->refreshHeaderView) << "back at 不限, pull-to-refresh is back";

    // A reload while a position is chosen comes back at "不限" with pull-to-refresh.
    page->pullDownMenuDidSelectRowAtColumnRow(menu, 0, 1);
    ASSERT_FALSE(page->refreshHeaderView);
    page->requestDataForReloadPage();
    settle();
    EXPECT_EQ(menu.items()[0]->title, "职位：不限");
    EXPECT_TRUE(page->refreshHeaderView);
    EXPECT_EQ(page->refreshHeaderView->superview(), view().listView.get());
}

// The marked rows go to the peer in one grab; all of them leave the list, the quota follows the
// reply, "InviteTalenSuccess" goes out and the grabbed screen opens with every submitted row.
TEST_F(NearbyTalentsTest, GrabbingTheMarkedRowsOpensTheGrabbedScreen) {
    service->setCandidateCount(kDemoUid, 8);
    open();
    ASSERT_EQ(page->jobCanInviteArray.size(), 8u);
    ASSERT_EQ(marked(), 8);
    for (int row : {1, 3, 5}) cell(row).checkButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(page->selectedCount, 5);
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    settle();
    EXPECT_EQ(grabbedData().substr(0, 9), "20000301_");
    EXPECT_EQ(service->invited(kDemoUid),
              (std::vector<std::string>{"20000301", "20000303", "20000305", "20000307", "20000308"}));
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 25);
    EXPECT_EQ(page->jobCanInviteArray.size(), 3u);
    EXPECT_EQ(page->tmpCanInviteArray.size(), 3u);
    EXPECT_EQ(grabPosts, 1);
    auto grabbed = std::dynamic_pointer_cast<JobAlreadyInviteViewController>(rootNav->viewControllers().back());
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->haveInvited().size(), 5u);
    EXPECT_EQ(grabbed->fromType, 136);
    EXPECT_TRUE(grabbed->hidesBottomBarWhenPushed);
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_quanqiang_click").size(), 1u);
}

// Processed, but nobody grabbed: the rows still leave, the quota follows, the hint says others
// were faster and nothing opens. A single grab counts "," as nobody.
TEST_F(NearbyTalentsTest, AGrabThatGotNobody) {
    http.enqueue("GET", peer::PublishInviteService::kListPath, peer::HttpReply::json(nearbyListReply(8, 5, 30)));
    open();
    ASSERT_EQ(marked(), 5);
    http.enqueue("GET", peer::PublishInviteService::kInvitePath,
                 peer::HttpReply::json(nearbyGrabReply({{"touids", ""}, {"totalnum", 30}, {"leftnum", 4}})));
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(page->jobCanInviteArray.size(), 3u);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 4);
    EXPECT_EQ(hint(), "求职者已被其他招聘方抢到，下次请早点下手噢～");
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_quanqiang_fail").size(), 1u);
    EXPECT_EQ(rootNav->topViewController(), host.get());
    EXPECT_EQ(grabPosts, 0);

    http.enqueue("GET", peer::PublishInviteService::kInvitePath,
                 peer::HttpReply::json(nearbyGrabReply({{"touids", ","}, {"totalnum", 40}})));
    cell(0).statusButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(hint(), "下手晚了，他已经被抢了");
    EXPECT_EQ(page->jobCanInviteArray.size(), 2u);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 40);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 4) << "no leftnum, no change";
    EXPECT_EQ(alertTextPosts, 1);
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_danqiang_fail").size(), 1u);
    EXPECT_EQ(grabPosts, 0);
}

// Refusals by code: the publish alert, the refresh alert, the fast-hire note, the server's own
// message; a reply without a code gives the request's failure text. Rows stay as they were.
TEST_F(NearbyTalentsTest, RefusalsByCode) {
    service->setCandidateCount(kDemoUid, 4);
    open();
    struct Case {
        int code;
        const char* title;
        const char* hint;
    } cases[] = {{1, "您要发布招聘信息之后才能使用该功能哦!", ""},
                 {3, "您要发布招聘信息之后才能使用该功能哦!", ""},
                 {5, "您要发布招聘信息之后才能使用该功能哦!", ""},
                 {2, "检测到您已发布招聘信息，刷新获取适合您的求职者！", ""},
                 {4, "你是Zvell客户，无需抢人，系统已帮你邀请过他们了。", ""},
                 {-1, "", "今天不能再抢了"},
                 {7, "", "今天不能再抢了"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        IMUIUtility::resetForTesting();
        service->setInviteReply(kDemoUid, c.code, "今天不能再抢了");
        view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
        settle();
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_EQ(hint(), c.hint);
        EXPECT_EQ(page->jobCanInviteArray.size(), 4u);
        EXPECT_EQ(marked(), 4);
    }
    IMUIUtility::resetForTesting();
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, peer::HttpReply::json(R"({"resultmsg":"x"})"));
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(hint(), JobInviteTalentManage::kLoadFailure);
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    EXPECT_TRUE(service->invited(kDemoUid).empty());
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ydfbtc_show").size(), 3u);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ydsxtc_show").size(), 1u);
}

// "立即发布" starts publishing from the host with origin 136; "立即刷新" reloads the list;
// "再看看" only records.
TEST_F(NearbyTalentsTest, ThePublishAndRefreshAlertsButtons) {
    service->setCandidateCount(kDemoUid, 4);
    open();
    const size_t loads = requestsTo(peer::PublishInviteService::kListPath).size();
    service->setInviteReply(kDemoUid, 1, "");
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("再看看"));
    ui::drive::advance(0.5);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ydfbtczkkan_click").size(), 1u);
    service->setInviteReply(kDemoUid, 5, "");
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("立即发布"));
    ui::drive::advance(0.5);
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 136);
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ydfbtcljfban_click").size(), 1u);
    settle();
    IMUIUtility::resetForTesting();

    service->setInviteReply(kDemoUid, 2, "");
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("立即刷新"));
    settle();
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), loads + 1);
    const auto last = requestsTo(peer::PublishInviteService::kListPath).back();
    EXPECT_EQ(pairValue(last.queryPairs(), "v", ""), "1");
    EXPECT_EQ(pairValue(last.queryPairs(), "invitetype", ""), "false");
    EXPECT_EQ(nearbyUsageEvents("tjob_fjqzz_ydsxtcljsxan_click").size(), 1u);
}

// A single grab that got its talent: "InviteTalenSuccess", the host's block with the row's
// button, the logo starting over the tapped row even in a scrolled list, the window inert during
// the flight and the row gone.
TEST_F(NearbyTalentsTest, ASingleGrabFliesTheLogoFromTheRow) {
    service->setCandidateCount(kDemoUid, 12);
    open();
    ui::Button* blockButton = nullptr;
    page->inviteClickBlock([&](ui::Button& button) { blockButton = &button; });
    page->inviteClickBlock(nullptr);
    view().listView->setContentOffset({0, 200});
    ui::drive::advance(0.1);
    auto& row = cell(6);
    const double rowTop = view().listView->rectForRowAtIndexPath({0, 6}).y();
    ui::Button* tapped = row.statusButton.get();
    tapped->sendActionsForControlEvents(ui::TouchUpInside);
    requestsAnswered();
    ui::drive::advance(0.05);
    EXPECT_EQ(service->invited(kDemoUid), std::vector<std::string>{"20000307"});
    EXPECT_EQ(grabPosts, 1);
    EXPECT_EQ(alertTextPosts, 1);
    EXPECT_EQ(blockButton, tapped);
    auto logo = view().parabolaView;
    auto flight = logo->layer().animationForKey(JobInviteTalentManage::kFlightKey);
    ASSERT_TRUE(flight);
    const double w = logo->frame().width();
    EXPECT_NEAR(flight->values.front()[1] - (w + 75) / 2, rowTop + 148 - 200, 0.01);
    EXPECT_NEAR(flight->values.front()[0], w / 2 + 10, 0.01);
    EXPECT_EQ(logo->alpha(), 1);
    EXPECT_FALSE(window->isUserInteractionEnabled());
    EXPECT_EQ(page->jobCanInviteArray.size(), 11u);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 29);
    ui::drive::advance(1.2);
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_EQ(logo->alpha(), 0);

    // A flight under way is not seen over another screen.
    cell(0).statusButton->sendActionsForControlEvents(ui::TouchUpInside);
    requestsAnswered();
    ui::drive::advance(0.05);
    ASSERT_EQ(logo->alpha(), 1);
    page->viewWillDisappear(false);
    EXPECT_EQ(logo->alpha(), 0);
    ui::drive::advance(1.2);
    EXPECT_TRUE(window->isUserInteractionEnabled());

    // Nothing left: a single grab only alerts.
    IMMemMgr::sharedInstance().jobGrabLeft = 0;
    cell(0).statusButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(service->invited(kDemoUid).size(), 2u);
}

// The page torn down during a single grab's flight (a forced logout clears the invite tab: its
// manager first, then its pages): the window takes touches again, at once.
TEST_F(NearbyTalentsTest, TearingThePageDownDuringAFlightEnablesTheWindow) {
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager gone first" : "page alone");
        service->setCandidateCount(kDemoUid, 12);
        open();
        cell(0).statusButton->sendActionsForControlEvents(ui::TouchUpInside);
        requestsAnswered();
        ui::drive::advance(0.05);
        ASSERT_TRUE(view().parabolaView->layer().animationForKey(JobInviteTalentManage::kFlightKey));
        ASSERT_FALSE(window->isUserInteractionEnabled());
        if (managerFirst) manage.reset();
        page->view()->removeFromSuperview();
        page.reset();
        EXPECT_TRUE(window->isUserInteractionEnabled());
        ui::drive::advance(1.2);
        EXPECT_TRUE(window->isUserInteractionEnabled());
        manage.reset();
    }
}

// An empty list shows the empty state without filter; its tap reloads under the radar, which
// goes 0.5 s after the reply; a failed reload shows the empty state too.
TEST_F(NearbyTalentsTest, TheEmptyStateReloadsUnderTheRadar) {
    service->setCandidateCount(kDemoUid, 0);
    open();
    EXPECT_TRUE(page->jobCanInviteArray.empty());
    EXPECT_FALSE(view().jobNoDataView().isHidden());
    EXPECT_TRUE(view().sortMenu->isHidden());
    EXPECT_TRUE(view().allChooseView->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*window, "nearby-empty");

    service->setCandidateCount(kDemoUid, 2);
    const size_t loads = requestsTo(peer::PublishInviteService::kListPath).size();
    view().jobNoDataView().tap();
    ASSERT_TRUE(view().radarLoadingView);
    requestsAnswered();
    ui::drive::advance(0.3);
    EXPECT_TRUE(view().radarLoadingView);
    ui::drive::advance(0.3);
    EXPECT_FALSE(view().radarLoadingView);
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), loads + 1);
    EXPECT_EQ(page->jobCanInviteArray.size(), 2u);
    EXPECT_TRUE(view().jobNoDataView().isHidden());
    EXPECT_FALSE(view().allChooseView->isHidden());

    http.enqueue("GET", peer::PublishInviteService::kListPath, peer::HttpReply::json(R"({"resultcode":-3})"));
    page->requestDataForReloadPage();
    settle();
    EXPECT_TRUE(page->jobCanInviteArray.empty());
    EXPECT_TRUE(page->tmpCanInviteArray.empty());
    EXPECT_FALSE(view().jobNoDataView().isHidden());
    EXPECT_EQ(hint(), "");
}

// A guest's page: the guests' list with the login tip over it; a row tap and both grabs ask to
// log in and send nothing. Logged in, a row tap records the card event of its kind.
TEST_F(NearbyTalentsTest, AGuestIsAskedToLogIn) {
    peer::InviteGuestService().install(http);
    IMMemMgr::sharedInstance().bFreeLogin = true;
    open();
    ASSERT_EQ(page->jobCanInviteArray.size(), size_t(peer::InviteGuestService::kGuestTalents));
    ASSERT_TRUE(view().hasFreeLoginView());
    EXPECT_TRUE(ui::drive::isVisible(view().jobFreeLoginView()));
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 90);
    ui::Renderer::saveScreenshotIfRequested(*window, "nearby-guest");
    page->didSelectRowAtIndexPath(*view().listView, {0, 0});
    cell(1).statusButton->sendActionsForControlEvents(ui::TouchUpInside);
    view().submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(loginAsks, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(requestsTo(peer::PublishInviteService::kInvitePath).empty());
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    EXPECT_EQ(rootNav->topViewController(), host.get());
    EXPECT_TRUE(nearbyUsageEvents("tjob_newqrc_zaixian_kapian_click").empty());

    IMMemMgr::sharedInstance().bFreeLogin = false;
    page->tmpCanInviteArray[1]->resumeid.reset();
    page->didSelectRowAtIndexPath(*view().listView, {0, 1});
    EXPECT_EQ(nearbyUsageEvents("tjob_newqrc_zaixian_fangkekapian_click").size(), 1u);
}
