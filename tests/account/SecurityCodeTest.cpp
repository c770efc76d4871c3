/*
 * Tests the screen that takes a security code and hands it to a delegate. The screen is pushed
 * above an opener in a navigation controller, so leaving it shows as another controller on top. An
 * empty field and a missing answer callback both keep it open; a delivered code closes it.
 */
#include "AccountFixture.h"

#include "account/security/VerificationCodeManager.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"

class SecurityCodeTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // The opener is the root controller, so something remains beneath when the code screen is
        // popped.
        opener_ = std::make_shared<IMBaseViewController>();
        nav_ = std::make_shared<ui::NavigationController>(opener_);
        window_->setRootViewController(nav_);
        screen_ = std::make_shared<VerificationCodeManager>();
        nav_->pushViewController(screen_, false);
        ui::drive::settle();
    }
    void TearDown() override {
        screen_.reset();
        nav_.reset();
        opener_.reset();
        AccountTest::TearDown();
    }
    bool onTop() { return nav_->topViewController() == screen_.get(); }
    std::shared_ptr<IMBaseViewController> opener_;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<VerificationCodeManager> screen_;
};

TEST_F(SecurityCodeTest, CodeIsHandedOverAsTypedThenTheScreenLeaves) {
    EXPECT_EQ(screen_->title(), "账号安全验证码");
    // The field sits 10 points below the prompt's bottom edge, wherever the prompt's height puts
    // that.
    EXPECT_EQ(screen_->codeTextFeild->frame().y(), screen_->promptLabel->frame().maxY() + 10);
    std::vector<std::string> codes;
    auto delegate = std::make_shared<VerificationCodeDelegate>();
    delegate->getVerificationCodeAck = [&](const std::string& code) { codes.push_back(code); };
    screen_->delegate = delegate;

    // Submitting an empty field shows a hint and calls nobody, so no code is recorded.
    ui::drive::tap(*screen_->submitBtn);
    ui::drive::settle();
    EXPECT_NE(ui::drive::findByText(*window_, "您还没有输入验证码"), nullptr);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(onTop());
    ui::drive::advance(3);

    screen_->codeTextFeild->setText("  ");  // blanks go as typed
    ui::drive::tap(*screen_->submitBtn);
    ui::drive::advance(1);
    EXPECT_EQ(codes, std::vector<std::string>{"  "});
    EXPECT_FALSE(onTop());
}

TEST_F(SecurityCodeTest, WithoutAnAnsweringDelegateTheScreenStays) {
    screen_->codeTextFeild->setText("123456");
    ui::drive::tap(*screen_->submitBtn);
    ui::drive::advance(1);
    EXPECT_TRUE(onTop());
    // A delegate whose callback was not set counts like no delegate: the code has no taker, so the
    // screen stays.
    auto silent = std::make_shared<VerificationCodeDelegate>();
    screen_->delegate = silent;
    ui::drive::tap(*screen_->submitBtn);
    ui::drive::advance(1);
    EXPECT_TRUE(onTop());
}
