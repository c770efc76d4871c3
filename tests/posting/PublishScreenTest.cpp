/*
 * Opens posting forms from templates served by the local peer and checks loading, validation,
 * event delivery, the keyboard and the edge swipe. A template model names its processor class, and
 * the fixture registers RecordingProcessor under that name, so events and finished builds end up
 * in one static record that the tests read. Templates arrive over HTTP, so a test waits for the
 * built count to rise before it touches the form.
 */
#include "PostingTestSupport.h"

#include "peers/http/publishing/PostingReplies.h"
#include "posting/controls/IMPubControlProtocol.h"
#include "posting/controls/IMPubCtrlTextField.h"
#include "posting/screens/IMPublishViewController.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/navigation/IMNavigationController.h"

namespace {

// The three lists grow together, so the same index in each describes one event. The built count
// rises once for each form the screen reports as finished.
struct Recorded {
    std::vector<int64_t> codes;
    std::vector<fd::Value> data;
    std::vector<std::string> senders;  // the kind of the control that raised each event
    int built = 0;
};

// Static because the screen gets its processor from the registered factory, which leaves the test
// without a pointer to it.
Recorded& recorded() {
    static Recorded r;
    return r;
}

class RecordingProcessor : public IMPublishBaseProcessor {
public:
    using IMPublishBaseProcessor::IMPublishBaseProcessor;
    void startBusinessProcessorWithControllerPData(IMPublishViewController*, const IMPubProcessorModel& p) override {
        recorded().codes.push_back(p.pType);
        recorded().data.push_back(p.pubDic);
        recorded().senders.push_back(p.sender ? p.sender->controlView().typeName() : "none");
    }
    void createPublishViewEndDefalutValues(IMPublishViewController*, const fd::Value&) override { ++recorded().built; }
};

// Each report replaces the one before, so seen holds the latest failure and stays empty if none
// was reported.
struct RuleFailures : IMPublishViewControllerDelegate {
    std::vector<std::string> seen;  // data key, pattern, text
    bool respondsToPublishCheckRgexFail() const override { return true; }
    void publishCheckRgexFailWithItemAndRegDataAndMessage(const IMPublishItemRegModel& item, const IMPublishKVModel& reg,
                                                          const std::string& message) override {
        seen = {item.key, reg.key, message};
    }
};

// Counts its back actions and stays.
class BackCountingScreen : public IMBaseViewController {
public:
    void backAction() override { ++backs; }
    int backs = 0;
};

// One finger from `start` moved by `by` in ten steps, as a person drags.
void dragInWindow(ui::Point start, ui::Point by) {
    auto* window = ui::Application::shared().keyWindow();
    window->touchDown(start);
    // Step i lands at start + by * i / 10, so a 250-point drag moves 25 points at a time. An
    // offset of {0, 0} keeps the finger in place and amounts to a tap.
    for (int i = 1; i <= 10; ++i) window->touchMove({start.x + by.x * i / 10, start.y + by.y * i / 10});
    window->touchUp({start.x + by.x, start.y + by.y});
    ui::drive::settle();
}

class PublishScreenTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The record outlives a single test, so it is emptied here; otherwise the waits on the
        // built count could be met by an earlier test's form.
        recorded() = {};
        IMPublishBaseProcessor::registerProcessorClass(
            "RecordingProcessor", [](std::any extdata) { return std::make_shared<RecordingProcessor>(extdata); });
    }
    void TearDown() override {
        IMPublishBaseProcessor::unregisterProcessorClass("RecordingProcessor");
        PostingTest::TearDown();
    }

    // Puts a posting form at the root of a plain navigation stack. It may return before the
    // template has arrived, so callers wait on recorded().built or on a visible message before
    // they look at the form.
    std::shared_ptr<IMPublishViewController> open(const std::string& path, const std::string& version) {
        auto model = std::make_shared<IMPubLishPostTemplateModel>();
        model->pubDelegateName = "RecordingProcessor";
        model->pubPostTitle = "发布招聘";
        model->pubTemplatePath = url(path);
        model->pubTemplateVersion = version;
        model->pubDefaultValues = {{"cate", "普工 · 北京"}};
        auto screen = IMPublishViewController::initWithTemplateDataAndExtData(model, {});
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        ui::drive::settle();
        return screen;
    }
};

}  // namespace

TEST_F(PublishScreenTest, VersionChangeRefetchesOnceAndShowsOneForm) {
    // The form is opened with version "1" while the peer keeps answering with a template made for
    // "2". The mismatch must cost one extra fetch and no more, which makes two requests and two
    // builds.
    peer.on("GET", "/t/general.xml", peer::HttpReply::text(peer::postingTemplateXml("2"), "text/xml"));
    auto screen = open("/t/general.xml", "1");
    ASSERT_TRUE(runUntil([&] { return recorded().built == 2; }));
    // Waits until nothing is in flight, so that a third fetch or build would show up in the counts
    // below.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(recorded().built, 2);
    EXPECT_EQ(peer.requestsTo("/t/general.xml").size(), 2u);
    ASSERT_TRUE(screen->pubView);
    // The second build must replace the first form, not add another on top of it; two scroll views
    // here would mean both are on screen.
    EXPECT_EQ(ui::drive::findAll<IMPubScrollView>(*screen->view()).size(), 1u);
    EXPECT_EQ(ui::drive::findAll<IMPubCtrlTextField>(*screen->view()).size(), 2u);
    EXPECT_EQ(screen->form.pubPostDataArr.size(), 3u);
    EXPECT_EQ(screen->title(), "发布招聘");
    EXPECT_GT(screen->scrollheight, 0);
}

TEST_F(PublishScreenTest, PublishValidatesThenHandsOverTheData) {
    auto screen = open("/posting/templates/general.xml", "1");
    ASSERT_TRUE(runUntil([&] { return recorded().built == 1; }));
    auto* publish = dynamic_cast<ui::Button*>(ui::drive::findByText(*screen->view(), "发布"));
    ASSERT_NE(publish, nullptr);
    ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), "posting_template_empty");
    auto failures = std::make_shared<RuleFailures>();
    screen->delegate = failures;
    // The form is still empty, so the title rule fails. The delegate gets the key, pattern and
    // text of that rule, the user sees the same text, and no event reaches the processor.
    ui::drive::tap(*publish);
    EXPECT_EQ(failures->seen, (std::vector<std::string>{"title", "^.{2,20}$", "标题需要2到20个字"}));
    EXPECT_TRUE(recorded().codes.empty());
    EXPECT_NE(ui::drive::findByText(*ui::Application::shared().keyWindow(), "标题需要2到20个字"), nullptr);
    ui::drive::advance(3);
    auto title = std::dynamic_pointer_cast<IMPubCtrlTextField>(screen->getRenderByKey("title"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->showError);
    EXPECT_TRUE(title->isFirstResponder());  // the marked field takes the keyboard
    EXPECT_GT(screen->pubView->contentOffset().y, 0);  // and was scrolled to

    ui::drive::type(*title, "招聘服务员");
    auto phone = std::dynamic_pointer_cast<IMPubCtrlTextField>(screen->getRenderByKey("phone"));
    // The hyphens must not end up in the field, which keeps the eleven digits; the published data
    // further down carries the same cleaned number.
    ui::drive::type(*phone, "138-0013-8000");
    EXPECT_EQ(phone->text(), "13800138000");
    ui::Renderer::saveScreenshotIfRequested(*ui::Application::shared().keyWindow(), "posting_template_form");
    ui::drive::tap(*publish);
    ASSERT_EQ(recorded().codes, std::vector<int64_t>{1000});
    EXPECT_FALSE(title->showError);
    // The switch has not been touched, yet it is part of the data, as the string "0".
    EXPECT_EQ(recorded().data[0], (fd::Value{{"title", "招聘服务员"}, {"phone", "13800138000"}, {"negotiable", "0"}}));

    // Another code reaches the processor without validation, with the data as last collected.
    title->setDefaultValue("");
    auto negotiable = screen->getRenderByKey("negotiable");
    ui::drive::tap(negotiable->controlView());
    ASSERT_EQ(recorded().codes, (std::vector<int64_t>{1000, 2001}));
    // The sender is the control that raised the event, a button without a data key included.
    EXPECT_EQ(recorded().senders, (std::vector<std::string>{"IMPubCtrlPubButton", "IMPubCtrlUISwitch"}));
    // The switch has just been tapped and the title cleared, but the data still shows "0" and the
    // old title. Only the publish tap collected values, and this event hands over what was
    // gathered then.
    EXPECT_EQ(recorded().data[1]["negotiable"], "0");
    EXPECT_EQ(recorded().data[1]["title"], "招聘服务员");
}

TEST_F(PublishScreenTest, ShippedTemplateWhenTheServerFailsAndRetryWhenNeitherServes) {
    peer.on("GET", "/down/general.xml", peer::HttpReply::text("", "text/plain", 503));
    auto screen = open("/down/general.xml", "1");
    ASSERT_TRUE(runUntil([&] { return recorded().built == 1; }));
    // The peer answered 503 with an empty body, so these two fields can only come from the shipped
    // copy of the template.
    EXPECT_EQ(ui::drive::findAll<IMPubCtrlTextField>(*screen->view()).size(), 2u);

    // The server fails in the same way as before, but no template ships under this name. With
    // nothing to build from, the screen shows the retry text and pubView stays null.
    peer.on("GET", "/down/nothing.xml", peer::HttpReply::text("", "text/plain", 503));
    auto other = open("/down/nothing.xml", "1");
    ASSERT_TRUE(runUntil([&] {
        return ui::drive::findByText(*ui::Application::shared().keyWindow(), "网络不给力，请重试") != nullptr;
    }));
    EXPECT_EQ(other->pubView, nullptr);
}

TEST_F(PublishScreenTest, KeyboardShortensTheFormWhileItIsUp) {
    auto screen = open("/posting/templates/general.xml", "1");
    ASSERT_TRUE(runUntil([&] { return recorded().built == 1; }));
    double full = screen->pubView->frame().height();
    EXPECT_EQ(full, ui::Screen::main().bounds().height() - 64);
    ui::Keyboard::shared().show();
    ui::drive::advance(0.5);
    // The form gives up exactly the keyboard's height. Hiding the keyboard must restore the
    // starting height, so a shortening that was not undone in full would fail the last check.
    EXPECT_DOUBLE_EQ(screen->pubView->frame().height(), full - ui::Keyboard::shared().height());
    ui::Keyboard::shared().hide();
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(screen->pubView->frame().height(), full);
}

// The app's stacks take a rightward drag from the left edge (20 points) as the top screen's back
// action, once a drag; a tap, a drag from further in, a leftward or a downward one do nothing.
TEST_F(PublishScreenTest, TheEdgeSwipeGoesBackEverywhereButOnThePostingForm) {
    auto navigation = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
    ui::Application::shared().keyWindow()->setRootViewController(navigation);
    // Its backAction does not call the base class, so the screen stays on the stack and one
    // instance can serve every case below.
    auto counting = std::make_shared<BackCountingScreen>();
    navigation->pushViewController(counting, false);
    ui::drive::advance(0.2);
    ASSERT_TRUE(navigation->edgePanGestureRecognizer());
    struct Case {
        const char* what;
        ui::Point start, by;
        int backs;
    };
    // The start points lie on both sides of the 20-point limit: x 19 still counts, x 25 does not.
    // The leftward drag ends at x 1, inside the window, so it is its direction that rules it out.
    const Case cases[] = {
        {"from the edge, rightward", {3, 300}, {250, 0}, 1},
        {"from the zone's end, rightward and a little down", {19, 200}, {120, 40}, 1},
        {"a tap at the edge", {3, 300}, {0, 0}, 0},
        {"from 25 points in", {25, 300}, {250, 0}, 0},
        {"leftward", {15, 300}, {-14, 0}, 0},
        {"downward along the edge", {3, 100}, {4, 250}, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a drag that fires twice shows as 2 and is not hidden in a
        // running total.
        counting->backs = 0;
        dragInWindow(c.start, c.by);
        EXPECT_EQ(counting->backs, c.backs) << c.what;
    }

    // An ordinary screen goes back.
    navigation->popViewController(false);
    ui::drive::advance(0.2);
    // The counting screen is gone by now, so this one is second in the stack. It keeps the
    // inherited backAction, and the swipe must bring the stack from two screens down to one.
    navigation->pushViewController(std::make_shared<IMBaseViewController>(), false);
    ui::drive::advance(0.2);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    dragInWindow({3, 300}, {250, 0});
    ui::drive::advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The posting form stays, its drag left to the form.
    auto model = std::make_shared<IMPubLishPostTemplateModel>();
    model->pubDelegateName = "RecordingProcessor";
    model->pubPostTitle = "发布招聘";
    model->pubTemplatePath = url("/posting/templates/general.xml");
    model->pubTemplateVersion = "1";
    // Built by hand because open() would put the form in a plain ui::NavigationController, while
    // the edge swipe under test belongs to IMNavigationController.
    auto posting = IMPublishViewController::initWithTemplateDataAndExtData(model, {});
    navigation->pushViewController(posting, false);
    ui::drive::advance(0.2);
    ASSERT_TRUE(runUntil([&] { return recorded().built == 1; }));
    dragInWindow({3, 300}, {250, 0});
    ui::drive::advance(0.5);
    // The same drag that removed the ordinary screen must leave both screens in place, with the
    // form still on top.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), posting.get());
}
