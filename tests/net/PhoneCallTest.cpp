/*
 * Checks how phone numbers are cleaned and opened as call addresses, which device models may call,
 * and how far a view moves to keep its input above the keyboard. The fixture gives each test a
 * fresh main loop, a manual clock and an empty URL opener. The opener's recorded addresses are
 * what the call tests compare against.
 */
#include "net/phone/IMUtilityPhone.h"
#include "foundation/Value.h"
#include "net/phone/JobUtility.h"
#include "foundation/Device.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/UrlOpener.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <gtest/gtest.h>

namespace {

class PhoneCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        fd::RunLoop::main().resetForTesting();
        clock = fd::ManualClock::install();
        fd::UrlOpener::shared().clear();
    }
    void TearDown() override {
        fd::UrlOpener::shared().clear();
        fd::RunLoop::main().resetForTesting();
        fd::setClock(nullptr);
    }
    std::shared_ptr<fd::ManualClock> clock;
};

TEST_F(PhoneCallTest, NumbersAreCleanedAndTheUserIsAskedFirst) {
    EXPECT_EQ(IMUtilityPhone::cleanPhoneNumber("(010) 1234-5678"), "01012345678");
    EXPECT_TRUE(IMUtilityPhone::makeCall("010-1234 5678"));
    // The plus sign and the digits stay and the rest goes, so the 9 after "ext=" joins the number:
    // +86, 10, 8888 and 9 become +861088889.
    EXPECT_TRUE(IMUtilityPhone::makeCallPrompt("+86 (10) 8888;ext=9#,*"));
    EXPECT_FALSE(IMUtilityPhone::makeCallPrompt("call me"));
    // Without a single digit the call returns false and opens nothing, which is why the list below
    // has just two entries.
    EXPECT_FALSE(IMUtilityPhone::makeCallPrompt("+-- -"));
    // The prompt's number is cleaned: no blank, "-" or bracket reaches it.
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"telprompt:01012345678", "telprompt:+861088889"}));
    fd::UrlOpener::shared().clear();
    EXPECT_TRUE(IMUtilityPhone::callLink("tel:010-12345678"));
    EXPECT_TRUE(IMUtilityPhone::makeCallPrompt("(010) 6123-4567"));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"telprompt:01012345678", "telprompt:01061234567"}));
    // The other calls keep the hyphen.
    EXPECT_EQ(IMUtilityPhone::dialledNumber("010 6123-4567"), "0106123-4567");
}

TEST_F(PhoneCallTest, OnlyAPhoneModelPlacesCalls) {
    auto& device = fd::Device::current();
    device.setHardwareCode("iPhone");  // the hardware code never decides
    const std::pair<const char*, bool> models[] = {
        {"iPhone", true}, {"iPad", false}, {"iPod touch", false}, {"iPhone Simulator", false}, {"iphone", false}};
    // The model must match exactly, case included: "iPhone Simulator" and "iphone" are both
    // refused although the hardware code says iPhone.
    for (const auto& [model, canCall] : models) {
        SCOPED_TRACE(model);
        device.setModel(model);
        EXPECT_EQ(IMUtilityPhone::isCallPhone(), canCall);
    }
    device.setHardwareCode("iPhone7,2");
    device.setModel("iPhone");
    EXPECT_TRUE(IMUtilityPhone::isCallPhone());
    device.reset();
    EXPECT_TRUE(IMUtilityPhone::isCallPhone());  // the stand-in presents a phone
}

TEST_F(PhoneCallTest, CallThroughAnInvisibleWebView) {
    ui::View screen(ui::Rect{{0, 0}, {320, 568}});
    // Null, empty text, "null" in any mix of case, a number instead of a string, and text without
    // digits must all be refused before a view is added.
    for (const fd::Value& refused : {fd::Value(), fd::Value(""), fd::Value("NuLl"), fd::Value("(null)"), fd::Value(138),
                                     fd::Value("--"), fd::Value("+ -")})
        JobUtility::makeCallWithView(refused, screen);
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
    EXPECT_TRUE(screen.subviews().empty());

    JobUtility::makeCallWithView("138 0013\n8000", screen);
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:13800138000"});
    ASSERT_EQ(screen.subviews().size(), 1u);
    EXPECT_EQ(screen.subviews()[0]->frame().size.width, 0);
}

TEST_F(PhoneCallTest, BackViewMovesAboveTheKeyboard) {
    struct Case {
        float keyboard;
        bool isSelfView;
        double expectedY;
    };
    // The expected offsets rest on this height. A keyboard of 216 starts at 568 - 216 = 352, and
    // the input ends at 300 + 60 + 40 = 400, so the view rises by 48. Without isSelfView it rises
    // 64 more, to -112. A keyboard of 100 starts at 468, below the input, so nothing moves.
    ASSERT_EQ(ui::Screen::main().size().height, 568);
    for (const Case& c : {Case{216, true, -48}, Case{216, false, -112}, Case{100, true, 0}}) {
        SCOPED_TRACE(c.expectedY);
        auto back = std::make_shared<ui::View>(ui::Rect{{0, 0}, {320, 568}});
        auto holder = std::make_shared<ui::View>(ui::Rect{{0, 300}, {320, 200}});
        auto input = std::make_shared<ui::View>(ui::Rect{{10, 60}, {300, 40}});  // bottom at 400 in back
        back->addSubview(holder);
        holder->addSubview(input);
        JobUtility::changeHeightWithKeyboardHeightInputViewBackViewIsSelfView(c.keyboard, *input, *back, c.isSelfView);
        clock->advance(0.3);
        EXPECT_EQ(back->frame().origin.y, c.expectedY);
        EXPECT_EQ(back->frame().size.height, 568);
    }
}

}  // namespace
