/*
 * Drives the chat tool bar through simulated taps, drags and direct clicks, and checks what
 * reaches its delegate, the hint text, the presented screen and the usage report. Screen plays the
 * hosting screen: it lends the bar a view controller to present on and logs its recorder and
 * picker callbacks as short strings, so one comparison covers both which callbacks came and their
 * order. The industry id and the reporter are shared by the whole process, so the tests set the id
 * before relying on it and compare event counts with a starting count.
 */
#include "ChatFixture.h"

#include "net/report/IMReport.h"
#include "chat/toolbar/IMChatToolView.h"
#include "photos/ImagePickerController.h"
#include "ui/ViewController.h"

namespace {

struct Screen : IMChatToolViewDelegate {
    std::shared_ptr<ui::ViewController> host;
    std::vector<std::string> calls;
    std::shared_ptr<ui::Image> photo;
    std::shared_ptr<ui::ViewController> toolViewHostController() override { return host; }
    void pickerPhoto(const std::shared_ptr<ui::Image>& picture) override {
        photo = picture;
        calls.push_back("photo");
    }
    void pickerPhotoCancel(IMChatToolView&) override { calls.push_back("cancel"); }
    void voiceRecorderBegin(IMChatToolView&) override { calls.push_back("begin"); }
    void voiceRecorderEndCancel(IMChatToolView&, bool cancel) override {
        calls.push_back(cancel ? "end cancel" : "end");
    }
};

}  // namespace

class ToolBarTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Availability and the next picture are set through static calls and outlive a test, so
        // they are reset here and again in TearDown.
        photos::CameraSimulator::resetForTesting();
        screen->host = ui::make<ui::ViewController>();
        window->setRootViewController(screen->host);
        // The top is 568 - 260 = 308. Width and height go in as 0 because the bar sizes itself;
        // the geometry test finds it 320 by 260.
        bar = IMChatToolView::initWithFrameWithDelegate(ui::Rect(0, 568 - 260, 0, 0), screen);
        screen->host->view()->addSubview(bar);
        ui::drive::settle();
    }
    void TearDown() override {
        photos::CameraSimulator::resetForTesting();
        ChatTest::TearDown();
    }
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<IMChatToolView> bar;
};

TEST_F(ToolBarTest, HoldToTalkReportsWhereTheFingerLifts) {
    // The record button and the text field share one frame, so one is shown and the other hidden
    // before the button is touched.
    bar->recordBtn->setHidden(false);
    bar->messageText->setHidden(true);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*bar->recordBtn));
    // A finger that slides off the button before lifting.
    ui::Rect f = ui::drive::frameInWindow(*bar->recordBtn);
    // A 30 point high button makes this a 90 point slide upwards, well outside it, which turns
    // "end" into "end cancel".
    ASSERT_TRUE(ui::drive::drag(*bar->recordBtn, ui::Point{0, -f.size.height * 3}));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"begin", "end", "begin", "end cancel"}));
}

TEST_F(ToolBarTest, FunctionItemsAndTheirActions) {
    const std::pair<int, std::string> titles[] = {{0, "我的房源"}, {1, "我的车源"}, {3, "我的帖子"}, {4, "我的职位"}, {7, ""}};
    for (const auto& [industry, title] : titles) {
        IMMemMgr::sharedInstance().userSelectedIndustryId = industry;
        EXPECT_EQ(IMChatToolView::returnArrFunctionData()[0].titleStr, title) << industry;
    }
    std::vector<std::string> ran;
    bar->funBusinessAction([&](ui::Button& b) { ran.push_back("business " + b.title(ui::StateNormal)); });
    bar->funPictureAction([&](ui::Button&) { ran.push_back("picture"); });
    auto& buttons = bar->functionView->buttons();
    // The clicks go straight to the handler by index: 0 is business, 1 interview, 2 picture and 3
    // the camera.
    bar->functionView->btnClickAction(*buttons[0]);
    bar->functionView->btnClickAction(*buttons[1]);  // no interview action set: nothing
    bar->functionView->btnClickAction(*buttons[2]);
    EXPECT_EQ(ran, (std::vector<std::string>{"business 我的房源", "picture"}));
}

TEST_F(ToolBarTest, TheCameraTakesAPictureOrSaysItIsMissing) {
    photos::CameraSimulator::setAvailable(false);
    bar->functionView->btnClickAction(*bar->functionView->buttons()[3]);
    EXPECT_EQ(hintText(), "相机不可用！");
    EXPECT_EQ(screen->host->presentedViewController(), nullptr);

    photos::CameraSimulator::setAvailable(true);
    auto picture = ui::Image::filled(ui::Size{30, 20}, 1, ui::Color::gray());
    photos::CameraSimulator::setNextPicture(picture);
    bar->openCamera();
    auto* picker = dynamic_cast<photos::ImagePickerController*>(screen->host->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, photos::ImagePickerSourceType::Camera);
    picker->takePicture();
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"photo"});
    // Compares pointers: the delegate must get the very image the simulator was given.
    EXPECT_EQ(screen->photo, picture);

    bar->openCamera();
    picker = dynamic_cast<photos::ImagePickerController*>(screen->host->presentedViewController());
    ASSERT_TRUE(picker);
    picker->cancel();
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->calls.back(), "cancel");
}

TEST_F(ToolBarTest, GeometryOnA320WideScreenAndTheUsageEvents) {
    EXPECT_EQ(bar->frame().size, (ui::Size{320, 260}));
    EXPECT_EQ(bar->messageText->frame(), ui::Rect(49, 7, 180, 30));
    EXPECT_EQ(bar->recordBtn->frame(), bar->messageText->frame());
    EXPECT_EQ(bar->btnFastMsg->frame(), ui::Rect(240, 7, 30, 30));
    EXPECT_EQ(bar->btnFunction->frame(), ui::Rect(280, 7, 30, 30));
    // Four 45 point buttons leave 320 - 180 = 140 points, five equal gaps of 28. Each column is
    // thus 73 after the last: 28, 101, 174, 247.
    const double columns[] = {28, 101, 174, 247};
    auto& buttons = bar->functionView->buttons();
    ASSERT_EQ(buttons.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->frame(), ui::Rect(columns[i], 30, 45, 45)) << i;

    auto& reporter = IMReport::shareIntance();
    auto count = [&](const std::string& event) {
        // Events are written on the reporter's queue, so a count taken before it drains could miss
        // the newest one.
        reporter.waitForQueue();
        size_t n = 0;
        for (const auto& line : reporter.pendingLines()) n += line.find(event) != std::string::npos;
        return n;
    };
    // Lines from earlier actions may still be pending, so only the growth from here is checked.
    size_t info = count("tjob_chat_tool_info_btn_click"), talk = count("tjob_lt_azsh_click");
    IMMemMgr::sharedInstance().userSelectedIndustryId = 1;
    bar->functionView->btnClickAction(*buttons[0]);
    EXPECT_EQ(count("tjob_chat_tool_info_btn_click"), info);  // only the job industry records it
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    bar->functionView->btnClickAction(*buttons[0]);
    EXPECT_EQ(count("tjob_chat_tool_info_btn_click"), info + 1);
    bar->recordStart();
    EXPECT_EQ(count("tjob_lt_azsh_click"), talk + 1);
}
