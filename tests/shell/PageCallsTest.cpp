/*
 * Opens a table of web screens one after another, taps a telephone link in each and checks two
 * records: what the shared URL opener was asked to open and how many loads the web view has made.
 * The fixture prepares what the screens depend on before any is built: a home directory, service
 * hosts, a user value and a key window. The hosts, the user value and the opener's record live in
 * process-wide objects, so set-up has to come before a screen is opened, and the opener's record
 * is cleared again for each row.
 */
#include "company/operation/JobSettingOperationViewController.h"
#include "hub/assistant/JobSmallJobWebViewController.h"
#include "hub/assistant/JobTeamWebViewController.h"
#include "storage/models/IMMsgXMLModel.h"
#include "messages/system/IMSystemWebViewController.h"
#include "messages/team/IMTesselTeamViewController.h"
#include "net/ServiceHosts.h"
#include "payment/wap/WapPaymentViewController.h"
#include "positions/detail/JobPositionDetailViewController.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "promotion/precise/JobPositionAccurateViewController.h"
#include "promotion/top/IMStickyPostRuleViewController.h"
#include "publishing/fasthire/JobFastHireViewController.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/candidates/JobCandidateDetailViewController.h"
#include "storage/models/JobResumeModel.h"
#include "resumes/purchase/JobBuyWebViewController.h"
#include "settings/about/IMCommonProblemViewController.h"
#include "settings/capital/IMCapitalViewController.h"
#include "shell/IMOperationViewController.h"
#include "storage/models/IMOperatinDM.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "workbench/funcpages/IMFuncDetailViewController.h"
#include "workbench/funcpages/IMFuncListDataModel.h"

#include "foundation/UrlOpener.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include "tests/support/FreshHome.h"
#include "tests/support/UsageReports.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's web view: the first one in the screen's view tree.
ui::WebView* pageOf(ui::View& view) {
    // Depth first, testing a view before its children, so a web view nested in containers is found
    // and the earliest one wins. The pointer is borrowed from the view tree and is valid only
    // while the screen lives; null means the tree holds no web view.
    if (auto* web = dynamic_cast<ui::WebView*>(&view)) return web;
    for (const auto& sub : view.subviews())
        if (auto* web = pageOf(*sub)) return web;
    return nullptr;
}

// Serves both as the host given to the services and as the prefix of the page addresses built
// below, so a screen that compares the two sees its own site.
constexpr const char* kSite = "http://pages.tessel.test";
constexpr const char* kShareSite = "http://share.tessel.test";

class PageCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screens store what they open (the user's file, the defaults) in a home of their own.
        freshTestHome("shell", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The loader is static state of the web view class; resetting it keeps one installed by
        // another test from answering here.
        ui::WebView::setPageLoader(nullptr);
        // The braced list of member pointers compiles only while these setters share one
        // signature.
        for (auto set : {&ServiceHosts::setWebApiHost, &ServiceHosts::setProductSiteHost, &ServiceHosts::setResumeSiteHost,
                         &ServiceHosts::setBusinessWebHost})
            (ServiceHosts::shared().*set)(kSite);
        ServiceHosts::shared().setShareInfoHost(kShareSite);
        IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=1&TK=abc\"");
        window = ui::make<ui::Window>(ui::Screen::main().bounds());
        window->makeKeyAndVisible();
        fd::UrlOpener::shared().clear();
    }
    void TearDown() override {
        // Comes first, while the window and the user value are still in place for anything it has
        // to settle.
        settleTestUsageReports();
        fd::UrlOpener::shared().clear();
        window.reset();
        IMMemMgr::sharedInstance().userPPU.reset();
    }
    std::shared_ptr<ui::Window> window;
};

using Opener = std::function<std::shared_ptr<ui::ViewController>()>;

// Sets just the type and the address; the other fields keep their defaults.
std::shared_ptr<JobDBAssistantModel> assistantRow(int type, const std::string& url) {
    auto row = std::make_shared<JobDBAssistantModel>();
    row->type = type;
    row->msgUrl = url;
    return row;
}

}  // namespace

// Every web screen: a "tel:" link never loads, and a call goes out only as the number's dialling
// characters through the prompt ("*" and "#" of a call-forwarding code dropped). A screen that
// takes calls only from its own service's documents keeps doing so.
TEST_F(PageCallsTest, ATelephoneLinkOffersItsDialledNumberOnEveryWebScreen) {
    // Dropping the two "*" and the "#" from *21*09001234567# leaves 21 followed by 09001234567,
    // hence 2109001234567 in the prompt.
    const std::string code = "tel:*21*09001234567#", prompt = "telprompt:2109001234567";
    // Holds a function rather than a finished screen, so each screen is built in its own turn,
    // after the previous one has left the window.
    struct Screen {
        const char* name;
        Opener open;
        std::string link;
        std::string opened;  // "": no call
        // Last and defaulted, so rows that send the link from the page itself can omit it.
        bool foreignFrame = false;
    };
    // The openers fill in a screen's data before returning it, because the loop puts it in the
    // window straight away.
    const Opener team = [] {
        auto page = ui::make<JobTeamWebViewController>();
        page->setDbModel(assistantRow(3, std::string(kSite) + "/team.html"));
        return page;
    };
    const Opener smallJob = [] {
        auto page = ui::make<JobSmallJobWebViewController>();
        page->setDbModel(assistantRow(4, std::string(kSite) + "/wzp/700"));
        return page;
    };
    const Opener operation = [] {
        auto page = std::make_shared<IMOperationViewController>();
        page->operationDM = std::make_shared<IMOperatinDM>();
        page->operationDM->url = std::string(kSite) + "/act";
        page->operationDM->advertisementType = 2;
        return page;
    };
    const Opener system = [] {
        auto page = ui::make<IMSystemWebViewController>();
        page->xmlModel = std::make_shared<IMMsgXMLModel>();
        page->xmlModel->url = std::string(kSite) + "/notice.html";
        return page;
    };
    const Opener detail = [] {
        auto page = JobPositionDetailViewController::create();
        page->setPositionDetailUrl(std::string(kSite) + "/job/1.html");
        page->setItemData(std::make_shared<JobFastPositionDataModel>());
        return page;
    };
    const Opener funcs = [] {
        auto entry = std::make_shared<IMFuncListDataModel>();
        entry->detailTitle = "说明";
        entry->detailUtl = std::string(kSite) + "/static/func.html";
        auto page = ui::make<IMFuncDetailViewController>();
        page->setDataModel(entry);
        return page;
    };
    // The escaped row covers an upper-case scheme and percent escapes: %2A is "*" and %20 a space,
    // so *21*0900 123# comes down to 210900123. "tel:call-me" has no dialling characters and must
    // open nothing. The two micro-recruiting rows send the same link and differ only in the frame
    // it comes from, so the frame alone decides between a prompt and no call.
    const Screen screens[] = {
        {"service team", team, code, prompt},
        {"service team, escaped", team, "TEL:%2A21%2A0900%20123#", "telprompt:210900123"},
        {"micro-recruiting", smallJob, code, prompt},
        {"micro-recruiting, a frame of another site", smallJob, code, "", true},
        {"operation, launch and banner", operation, code, prompt},
        {"daily draw", [] { return std::make_shared<JobSettingOperationViewController>(); }, code, prompt},
        {"daily draw, no number", [] { return std::make_shared<JobSettingOperationViewController>(); }, "tel:call-me", ""},
        {"system message", system, code, prompt},
        {"funds", [] { return ui::make<IMCapitalViewController>(); }, code, prompt},
        {"help", [] { return ui::make<IMCommonProblemViewController>(); }, "tel:4000000000", "telprompt:4000000000"},
        {"help", [] { return ui::make<IMCommonProblemViewController>(); }, code, prompt},
        {"position detail", detail, code, prompt},
        {"resume package", [] { return JobBuyWebViewController::initWithUrl(std::string(kSite) + "/buy"); }, code, prompt},
        {"precise promotion", [] { return ui::make<JobPositionAccurateViewController>(); }, code, prompt},
        {"function page", funcs, code, prompt},
        {"team messages", [] { return ui::make<IMTesselTeamViewController>(); }, code, prompt},
        {"fast hire", [] { return ui::make<JobFastHireViewController>(); }, code, prompt},
        {"business access", [] { return std::make_shared<IMBusinessAccessViewController>(nullptr, 1); }, code, prompt},
        {"top placement rules", [] { return ui::make<IMStickyPostRuleViewController>(); }, code, prompt},
        {"candidate", [] { return JobCandidateDetailViewController::initWithModel(std::make_shared<JobResumeModel>()); }, code,
         prompt},
        {"resume", [] { return JobResumeDetailViewController::initViewControllerWithType(std::make_shared<JobResumeModel>(), 2); },
         code, prompt},
        {"web payment", [] { return ui::make<payqv::WapPaymentViewController>(); }, code, prompt},
    };
    for (const auto& s : screens) {
        auto screen = s.open();
        auto nav = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(nav);
        // Lets the screen finish opening, so its own page load is already in the count taken
        // below.
        ui::drive::settle();
        ui::WebView* web = pageOf(*screen->view());
        // A failed assertion leaves the whole test, so the remaining rows don't run; the name
        // tells which screen stopped it.
        ASSERT_TRUE(web) << s.name;
        const size_t loads = web->loads().size();
        // Discards anything opened by earlier rows or while this screen was appearing, leaving
        // only the link's effect to compare.
        fd::UrlOpener::shared().clear();
        const int frame = s.foreignFrame ? web->addFrame("http://ads.example/banner.html") : 0;
        // False means the screen refused the navigation, which is required even in rows where a
        // prompt is opened instead.
        EXPECT_FALSE(web->followLink(s.link, ui::WebNavigationType::LinkClicked, frame)) << s.name;
        // An empty expected string becomes an empty list, not a list with one empty entry.
        // Comparing whole lists also catches a second prompt or the raw "tel:" address being
        // opened as well.
        std::vector<std::string> opened;
        if (!s.opened.empty()) opened.push_back(s.opened);
        EXPECT_EQ(fd::UrlOpener::shared().opened(), opened) << s.name << " " << s.link;
        EXPECT_EQ(web->loads().size(), loads) << s.name;
        // Takes the screen out while the local pointers still own it, then settles, so work caused
        // by its leaving is done before the next row begins.
        window->setRootViewController(nullptr);
        ui::drive::settle();
    }
}
