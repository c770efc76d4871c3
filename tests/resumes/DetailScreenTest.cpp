/*
 * Pushes the resume detail screen onto a navigation stack and checks what it shows, what it
 * requests and what its opener hears. The tests share one path: a resume is built from JSON,
 * handed to the screen with a type, and pushed; then the views, the recorded requests and the
 * delegate's log are compared with expectations. The screen type picks the bottom bar, while the
 * resume's own fields decide the phone bar, the delete button and the read requests. Requests and
 * usage events pile up during a test, so checks use running totals or the newest entry.
 */
#include "DetailFixture.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "hub/JobMsgProxy.h"
#include "hub/net/JobRequestKey.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobPhoneNumberControlView.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/purchase/JobBuyWebViewController.h"
#include "resumes/download/JobResumeDownloadModel.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "ui/Button.h"
#include "widgets/web/IMWebView.h"

#include <mutex>

namespace {
// These paths select both the queued replies and the recorded requests. The read mark is a GET
// whose values sit in the query, while the other two carry theirs in a form, so they are read with
// different helpers.
constexpr const char* kScreenRead = "/doduzor/forwarding/resumeread";
constexpr const char* kScreenDelete = "/doduzor/forwarding/delresume";
constexpr const char* kScreenDeliveryRead = "/doduzor/forwarding/deliveryread";

// Expected labels come from the same string bundle as the screen's, so the tests do not depend on
// one wording.
std::string screenText(const std::string& key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

// What the opener hears, with the depth of the navigation stack at that moment.
struct ScreenHeard : JobResumeDetailDelegate {
    std::vector<std::string> heard;
    // Must be set before a delete can be reported, because the callback dereferences it without a
    // check.
    std::shared_ptr<ui::NavigationController> nav;
    void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>&) override { heard.push_back("read"); }
    void jobResumeDelete(const std::shared_ptr<JobResumeModel>&) override {
        // The stack is counted inside the callback, which is what shows whether the opener is told
        // before or after the pop.
        heard.push_back("deleted with " + std::to_string(nav->viewControllers().size()) + " screens");
    }
    void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>& r) override { heard.push_back("phone " + r->phone.value_or("")); }
};

class DetailScreenTest : public DetailTest {
protected:
    // The base set-up comes first because the service is installed on its peer and the opener
    // borrows its navigation stack.
    void SetUp() override {
        DetailTest::SetUp();
        service = std::make_unique<peer::ResumeDetailService>();
        service->install(http);
        opener = std::make_shared<ScreenHeard>();
        opener->nav = nav;
    }
    // Log sinks are global and may capture a test's locals by reference, so the sink is dropped
    // here even if a test ended early.
    void TearDown() override {
        fd::Log::setSink(nullptr);
        fd::Log::setEnabled(false);
        DetailTest::TearDown();
    }
    // Opens the screen as a list would. The report type and the delegate are set before the push,
    // so they are in place for whatever the screen does on appearing. The resume's "type" in the
    // JSON and the screen's type passed here are separate values.
    std::shared_ptr<JobResumeDetailViewController> open(const std::string& json, int64_t type, int64_t report = 110) {
        auto detail = JobResumeDetailViewController::initViewControllerWithType(resumeFromJson(json.c_str()), type);
        detail->setReportFromType(report);
        detail->delegate = opener;
        nav->pushViewController(detail, false);
        settle();
        return detail;
    }
    // A missing bar is a valid outcome and reads as "none", so tables can list it beside real type
    // names.
    static std::string barOf(const JobResumeDetailViewController& d) {
        return d.resumeControlView ? d.resumeControlView->typeName() : "none";
    }
    // Compares the title too, so some other right-hand button does not count as the delete button.
    static bool hasDelete(JobResumeDetailViewController& d) {
        auto item = d.navigationItem().rightBarButtonItem();
        return item && item->title == screenText("job_resume_detail_delete");
    }

    std::unique_ptr<peer::ResumeDetailService> service;
    std::shared_ptr<ScreenHeard> opener;
};

// Without a phone the screen type alone picks the bar; with one, the phone bar takes its place.
// Types 4 and 5 stay without a bar in both cases.
TEST_F(DetailScreenTest, TheBarFollowsTheTypeUntilThePhoneIsKnown) {
    std::vector<std::string> logged;
    // The sink may be called from another thread while the test clears or reads the lines, so each
    // access takes this lock.
    std::mutex logMutex;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) {
        std::lock_guard lock(logMutex);
        logged.push_back(line);
    });
    struct Case {
        int64_t type;
        const char* bar;
    };
    // Four of these types have no bar, but only 7 and -1 are expected to log an error: 4 and 5 are
    // accepted types that simply show none.
    for (const Case& c : {Case{0, "JobTalentControlView"}, Case{1, "JobSearchControlView"},
                          Case{2, "JobOtherControlView"}, Case{3, "JobGrabControlView"}, Case{4, "none"},
                          Case{5, "none"}, Case{6, "JobSeePicControlView"}, Case{7, "none"}, Case{-1, "none"}}) {
        {
            // Lines from the previous type must go, or its complaint would be counted against this
            // one.
            std::lock_guard lock(logMutex);
            logged.clear();
        }
        auto detail = open(R"({"id":1,"resumeid":880024,"type":2,"url":"http://jobs.example.com/resume/880024"})", c.type);
        EXPECT_EQ(barOf(*detail), c.bar) << c.type;
        EXPECT_FALSE(hasDelete(*detail)) << c.type;
        if (c.type == 0) ui::Renderer::saveScreenshotIfRequested(*window, "resume-detail-talent-bar");
        EXPECT_EQ(detail->title(), screenText("job_resume_detail_title"));
        const bool withBar = std::string(c.bar) != "none";
        if (withBar) {
            EXPECT_EQ(detail->resumeControlView->superview(), detail->view().get()) << c.type;
            // The bar takes the bottom 50 points of a 504-point view, so it starts at 454 and the
            // page above it is 454 high. Without a bar the page takes all 504.
            EXPECT_EQ(detail->resumeControlView->frame(), ui::Rect(0, 454, 320, 50)) << c.type;
        }
        EXPECT_EQ(detail->resumeDetailWebView->frame(), ui::Rect(0, 0, 320, withBar ? 454 : 504)) << c.type;
        // The page loads whatever the type.
        EXPECT_EQ(detail->resumeDetailWebView->loads(),
                  (std::vector<std::string>{"http://jobs.example.com/resume/880024"})) << c.type;
        bool complained = false;
        {
            std::lock_guard lock(logMutex);
            for (const auto& line : logged) complained |= line.find("Error Type Of Skip To Resume Detail") != std::string::npos;
        }
        EXPECT_EQ(complained, c.type == 7 || c.type == -1) << c.type;
        // Back to the root, so the next screen is not stacked on this one.
        nav->popToRootViewController(false);
    }
    // The sink refers to the local vector and mutex, and the cases below no longer need it.
    fd::Log::setEnabled(false);
    fd::Log::setSink(nullptr);

    // A known phone: the phone bar for every type but 4 and 5, the delete button for resumes
    // of types 1 to 3, and "isdown" "1".
    for (const Case& c : {Case{1, "JobPhoneNumberControlView"}, Case{2, "JobPhoneNumberControlView"},
                          Case{4, "none"}, Case{5, "none"}}) {
        // 1 and 3 are the two ends of the range that gets a delete button, and 4 is the first
        // value beyond it. Screen types 4 and 5 run through the same values, which shows that the
        // button does not depend on having a bar.
        for (int resumeType : {1, 3, 4}) {
            // The report type is derived from the screen type, for example 1002 for type 2, so the
            // event can be matched to the kind of screen that sent it.
            auto detail = open(R"({"resumeid":880024,"phone":"13900001234","type":)" + std::to_string(resumeType) + "}",
                               c.type, 1000 + c.type);
            EXPECT_EQ(barOf(*detail), c.bar) << c.type;
            EXPECT_EQ(hasDelete(*detail), resumeType <= 3) << c.type << " " << resumeType;
            EXPECT_EQ(detail->resumeDetailWebView->frame().height(), c.type < 4 ? 454 : 504);
            // Events from earlier openings are still in the list, so only the last one belongs to
            // this screen. The list must be checked for emptiness before back() is used.
            auto shown = events("tjob_jlx_show");
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().value("isdown", ""), "1");
            EXPECT_EQ(shown.back().value("fromtype", ""), std::to_string(1000 + c.type));
            nav->popToRootViewController(false);
        }
    }
    // Without a phone the same event says "isdown" "2", and the report type passed in arrives
    // unchanged.
    open(R"({"resumeid":880024,"type":2})", 2, 109);
    EXPECT_EQ(events("tjob_jlx_show").back().value("isdown", ""), "2");
    EXPECT_EQ(events("tjob_jlx_show").back().value("fromtype", ""), "109");
}

// The two requests have separate conditions. The read mark goes out when the resume has an id and
// is not yet read, whatever the screen type here. The delivery note needs a usable applyjobid and
// is not sent from screen types 4 and 5.
TEST_F(DetailScreenTest, ReadMarkAndDeliveryReadRules) {
    struct Case {
        const char* resume;
        int64_t type;
        bool readMark;
        bool deliveryRead;
    };
    // The third row has no id, hence no read mark, and its applyjobid "0" also rules out the note.
    // The following rows show that null, an empty string and the spelled-out nulls count as no
    // applyjobid. The second row is already read yet still sends the note.
    const Case cases[] = {
        {R"({"id":11,"resumeid":880024,"isread":0,"applyjobid":"30001"})", 2, true, true},
        {R"({"id":12,"resumeid":880024,"isread":1,"applyjobid":"30001"})", 1, false, true},
        {R"({"resumeid":880024,"applyjobid":"0"})", 2, false, false},
        {R"({"id":13,"resumeid":880024,"applyjobid":"null"})", 2, true, false},
        {R"({"id":14,"resumeid":880024,"applyjobid":"NULL"})", 2, true, false},
        {R"j({"id":15,"resumeid":880024,"applyjobid":"(null)"})j", 2, true, false},
        {R"({"id":16,"resumeid":880024,"applyjobid":""})", 2, true, false},
        {R"({"id":17,"resumeid":880024,"applyjobid":null})", 2, true, false},
        {R"({"id":18,"resumeid":880024,"applyjobid":"30001"})", 4, true, false},
        {R"({"id":19,"resumeid":880024,"applyjobid":"30001"})", 5, true, false},
    };
    // Requests are never cleared between rows, so these hold the totals expected so far: after the
    // second row, one read mark and two notes.
    size_t reads = 0, notes = 0;
    for (const Case& c : cases) {
        opener->heard.clear();
        auto detail = open(c.resume, c.type);
        if (c.readMark) waitFor(kScreenRead, reads + 1);
        if (c.deliveryRead) waitFor(kScreenDeliveryRead, notes + 1);
        // Settling after the expected requests gives an unwanted extra one the chance to arrive
        // before the totals are compared.
        settle();
        reads += c.readMark;
        notes += c.deliveryRead;
        EXPECT_EQ(sent(kScreenRead).size(), reads) << c.resume;
        EXPECT_EQ(sent(kScreenDeliveryRead).size(), notes) << c.resume;
        if (c.readMark) {
            EXPECT_EQ(detail->resumeInfo->isread, 1) << c.resume;
            EXPECT_EQ(opener->heard, (std::vector<std::string>{"read"})) << c.resume;
            // Here "rid" carries the resume's id, such as 11, whereas the delivery note below uses
            // the same field name for the resumeid.
            EXPECT_EQ(query(sent(kScreenRead).back(), "rid"), std::to_string(*detail->resumeInfo->id));
        }
        nav->popToRootViewController(false);
    }
    auto note = sent(kScreenDeliveryRead).front();
    EXPECT_EQ(form(note, "rid"), "880024");
    EXPECT_EQ(form(note, "infoid"), "30001");
    EXPECT_EQ(form(note, "source"), "7");

    // A refused read mark leaves the resume unread and tells nobody.
    http.enqueue("GET", kScreenRead, detailReply(R"({"resultcode":1,"resultmsg":"简历不存在"})"));
    opener->heard.clear();
    auto unread = open(R"({"id":20,"resumeid":880024,"isread":0})", 2);
    // Eight of the ten rows sent a read mark, so this waits for the ninth.
    waitFor(kScreenRead, reads + 1);
    EXPECT_EQ(unread->resumeInfo->isread, 0);
    EXPECT_TRUE(opener->heard.empty());
}

// Walks through cancel, refusal and success on one screen, since the first two must leave it
// usable for the next attempt.
TEST_F(DetailScreenTest, DeletingTellsTheOpenerBeforeThePopAndTakesTheStoredMessage) {
    // Two messages are stored so that the end of the test can tell removing the right one from
    // emptying the table.
    auto jobs = JobPrivateDBManager::create();
    jobs->jobResumeProxy()->insert_JobResume(resumeFromJson(R"({"resumeid":880024,"ruserid":501,"type":2,"sortid":3})").get());
    jobs->jobResumeProxy()->insert_JobResume(resumeFromJson(R"({"resumeid":880025,"ruserid":502,"type":2,"sortid":2})").get());
    // The phone together with resume type 2 brings up the delete button, and "isread" 1 keeps the
    // read mark out of this test.
    auto detail = open(R"({"resumeid":880024,"ruserid":501,"type":2,"isread":1,"phone":"13900001234"})", 2);
    ASSERT_TRUE(hasDelete(*detail));

    // Cancel first, then a refusal: the server's message, the screen stays.
    auto item = detail->navigationItem().rightBarButtonItem();
    item->action(*item);
    settle();
    EXPECT_TRUE(shows(screenText("job_resume_detail_delete_tip")));
    ASSERT_TRUE(ui::drive::tapAlertButton(screenText("Cancel")));
    settle();
    EXPECT_TRUE(sent(kScreenDelete).empty());
    // This reply refuses the first delete; the second attempt below gets a successful answer.
    http.enqueue("POST", kScreenDelete, detailReply(R"({"resultcode":1,"resultmsg":"该简历不能删除"})"));
    item->action(*item);
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton(screenText("job_resume_detail_delete")));
    waitFor(kScreenDelete);
    EXPECT_EQ(hint(), "该简历不能删除");
    EXPECT_EQ(nav->viewControllers().back(), detail);
    EXPECT_FALSE(IMUIUtility::loadingView());

    // Clears the refusal's hint, so the hint checked next can only come from the second attempt.
    IMUIUtility::resetForTesting();
    item->action(*item);
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton(screenText("job_resume_detail_delete")));
    waitFor(kScreenDelete, 2);
    auto asked = sent(kScreenDelete).back();
    EXPECT_EQ(form(asked, "rid"), "880024");
    EXPECT_EQ(form(asked, "type"), "2");
    EXPECT_EQ(hint(), "删除成功！");
    // Two screens are the root and the detail screen, so the opener was told while the screen was
    // still on the stack. One is left afterwards.
    EXPECT_EQ(opener->heard, (std::vector<std::string>{"deleted with 2 screens"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Read through a different proxy object from the one that stored the rows, so this sees what
    // is in storage.
    auto left = JobMsgProxy::create()->getResumeListFromDB();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->ruserid, 502);
}

// Other schemes, an http address without a host and an empty address must never reach the web
// view.
TEST_F(DetailScreenTest, OnlyWebAddressesLoadAndAFailedLoadOffersARetry) {
    for (const char* url : {"javascript:alert(1)", "tjob:joblist", "file:///etc/passwd", "tel:10086", "http://", ""}) {
        // The address is pasted into the JSON unescaped, which works only for values without
        // quotes or backslashes.
        auto detail = open(std::string(R"({"resumeid":880024,"url":")") + url + "\"}", 2);
        EXPECT_TRUE(detail->resumeDetailWebView->loads().empty()) << url;
        nav->popToRootViewController(false);
    }
    // The scheme is matched regardless of case, and the address is loaded exactly as given, query
    // included.
    auto detail = open(R"({"resumeid":880024,"url":"HTTPS://jobs.example.com/r/1?a=1&b=2"})", 2);
    auto& web = *detail->resumeDetailWebView;
    EXPECT_EQ(web.loads(), (std::vector<std::string>{"HTTPS://jobs.example.com/r/1?a=1&b=2"}));
    web.failLoad(-1009, "offline");
    settle();
    ASSERT_TRUE(detail->retryView());
    ASSERT_TRUE(ui::drive::tap(*detail->retryView()));
    settle();
    // The retry adds a second load of the same address instead of replacing the first in the list.
    EXPECT_EQ(web.loads().size(), 2u);
    EXPECT_EQ(web.loads().back(), "HTTPS://jobs.example.com/r/1?a=1&b=2");
}

// From the other lists' bar: the download flow, then the phone bar in the bar's place.
TEST_F(DetailScreenTest, ADownloadedPhoneReplacesTheBarOnce) {
    peer::ResumeDownloadService::Options options;
    options.keyWord = JobRequestKey::kDefaultWord;
    peer::ResumeDownloadService downloads(options);
    downloads.install(http);
    auto detail = open(R"({"resumeid":880024,"type":2,"isread":1,"uid":"20000024","name":"陈晨"})", 2, 109);
    // This copy keeps the old bar alive after the screen replaces it, so its removal from the view
    // can still be checked.
    auto first = detail->resumeControlView;
    ASSERT_EQ(barOf(*detail), "JobOtherControlView");
    EXPECT_FALSE(hasDelete(*detail));
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-detail-other-bar");
    auto* look = ui::drive::findByText(*detail->view(), screenText("job_resume_detail_lookupphone"));
    ASSERT_TRUE(look);
    ASSERT_TRUE(ui::drive::tap(*look));
    waitFor("/doduzor/forwarding/downloadconfirm1");
    ASSERT_TRUE(ui::drive::tapAlertButton(screenText("job_download_ok")));
    waitFor("/doduzor/downloadresumewithcheck");
    ASSERT_TRUE(ui::drive::tapAlertButton(screenText("Confirm")));
    settle();
    // The expected number is asked from the peer that issued it, not written out here.
    const std::string phone = peer::ResumeDownloadService::phoneOf("880024");
    ASSERT_EQ(barOf(*detail), "JobPhoneNumberControlView");
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(detail->resumeControlView->superview(), detail->view().get());
    EXPECT_EQ(detail->resumeControlView->frame(), ui::Rect(0, 454, 320, 50));
    // The new bar must inherit the report type, or later events from it would lose the list the
    // screen was opened from.
    EXPECT_EQ(detail->resumeControlView->reportFromType(), 109);
    EXPECT_EQ(detail->resumeDetailWebView->frame().height(), 454);
    EXPECT_TRUE(hasDelete(*detail));
    EXPECT_TRUE(shows(phone));
    // A single entry shows that the opener was told once.
    EXPECT_EQ(opener->heard, (std::vector<std::string>{"phone " + phone}));
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-detail-phone-bar");
}

TEST_F(DetailScreenTest, ThePurchasePageIsPushedWithItsAddress) {
    auto detail = open(R"({"resumeid":880024,"type":2,"isread":1})", 2);
    JobBuyResumeMdObj buy;
    detail->showBuyPageAlertViewWithBuyUrl(buy, "http://pay.example.com/buy?level=2");
    settle();
    // The cast gives null when another screen is on top, so the assertion also proves that the
    // page was pushed.
    auto page = std::dynamic_pointer_cast<JobBuyWebViewController>(nav->viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->buyUrl, "http://pay.example.com/buy?level=2");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
}
