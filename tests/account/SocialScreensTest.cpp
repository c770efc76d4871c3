/*
 * Drives the third-party login screens with simulated taps and typing, using prepared platform
 * authorizations and the fixture's service, and checks both what is on screen and which account
 * the service has bound. Each test starts from the login panel that SetUp puts in the window, taps
 * a platform button and waits for authSucceedView. From there it finishes, binds an old account or
 * goes back. Waits cover the replies, and the advance calls let page movements end before
 * positions are read.
 */
#include "AccountFixture.h"

#include "account/screens/IMLoginViewController.h"
#include "account/screens/IMMainLoginView.h"
#include "account/social/IM3rdLoginAuthSucceedView.h"
#include "account/social/IM3rdLoginBindOldAccountView.h"
#include "foundation/Bundle.h"
#include "render/Renderer.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

class SocialScreensTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        auto& kit = fd::ShareLoginKit::shared();
        // Only QQ is marked as installed. Weibo gets an authorization without that, and its test
        // still reaches the result page.
        kit.setClientInstalled(IM3rdLoginProxy::kKitQQ, true);
        kit.setAuthorization(IM3rdLoginProxy::kKitQQ, fd::ShareLoginUser{"qq-open-1", "小张", "qq-token"});
        kit.setAuthorization(IM3rdLoginProxy::kKitWeibo, fd::ShareLoginUser{"wb-open-1", "小李", "wb-token"});
        login_ = IMLoginViewController::create();
        login_->enterDeskWhenLogined = [this] { ++deskEntries_; };
        window_->setRootViewController(login_);
        // The tests tap buttons on this panel, so it has to be visible first. A failed ASSERT in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(waitFor([&] { return !panel().login3rdPanel->isHidden(); }));
    }
    void TearDown() override {
        login_.reset();
        AccountTest::TearDown();
    }
    IMMainLoginView& panel() { return *login_->mainLoginView; }
    bool shows(const std::string& text) { return ui::drive::findByText(*window_, text) != nullptr; }
    // Being attached is not enough: the left edge must be at 0, so a page still sliding in or
    // moved aside sideways does not count. The null check allows the call before the page has been
    // created.
    bool onScreen(const std::shared_ptr<ui::View>& v) { return v && v->superview() && v->frame().origin.x == 0; }

    std::shared_ptr<IMLoginViewController> login_;
    int deskEntries_ = 0;
};

TEST_F(SocialScreensTest, BoundAccountIsConfirmedAndCannotBeRebound) {
    // The open id is the one SetUp authorizes for Weibo. Binding it to kUid beforehand is what
    // makes the login come back as an old account. The platform number is 3 here and 1 in the QQ
    // tests.
    service_.bindPlatformAccount(3, "wb-open-1", kUid);
    ASSERT_TRUE(ui::drive::tap(*panel().weiboLoginBtn));
    ASSERT_TRUE(waitFor([&] { return login_->authSucceedView != nullptr; }));
    ui::drive::advance(0.5);
    // This reference is read again after the page has left the window, so it relies on the
    // controller still holding the view.
    auto& result = *login_->authSucceedView;
    EXPECT_TRUE(onScreen(login_->authSucceedView));
    EXPECT_EQ(result.userName(), kAccount);
    EXPECT_TRUE(result.bIsOldAccount);
    ui::Renderer::saveScreenshotIfRequested(*window_, "social-result");
    ui::drive::tap(*result.bindOldBtn);
    ui::drive::settle();
    EXPECT_TRUE(shows("该微博账号已绑定过其他Qv账号，无法再次绑定"));
    EXPECT_EQ(login_->bindOldAccountView, nullptr);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(1);
    ui::drive::tap(*result.finishBtn);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(result.superview(), nullptr);
    EXPECT_EQ(deskEntries_, 1);
    bool reported = false;
    // The flag gathers over all events, so other events before or after do not matter, and an
    // event without "k" counts as an empty name.
    for (auto& e : usageEvents()) reported |= e.value("k", "") == "tjob_login3rd_login_succeed_weibo";
    EXPECT_TRUE(reported);
}

TEST_F(SocialScreensTest, NewAccountCanBeSwappedForAnOldOne) {
    ASSERT_TRUE(ui::drive::tap(*panel().qqLoginBtn));
    ASSERT_TRUE(waitFor([&] { return login_->authSucceedView != nullptr; }));
    ui::drive::advance(0.5);
    // Nothing is bound to the QQ open id, so a new account is made. Its number, 900000, is the uid
    // that NewAccountIsKeptWithFinish finds bound.
    EXPECT_EQ(login_->authSucceedView->userName(), "qv_900000");
    EXPECT_FALSE(login_->authSucceedView->bIsOldAccount);
    ui::drive::tap(*login_->authSucceedView->bindOldBtn);
    ui::drive::advance(0.5);
    ASSERT_TRUE(onScreen(login_->bindOldAccountView));
    auto& bind = *login_->bindOldAccountView;
    // A change of the name empties the password.
    ui::drive::type(*bind.nameField, "hr_zhan");
    ui::drive::type(*bind.passwordField, kPassword);
    // Typing adds to the text already there: "hr_zhan" and "g" make up kAccount, and the password
    // typed in between has to go.
    ui::drive::type(*bind.nameField, "g");
    EXPECT_EQ(bind.nameField->text(), kAccount);
    EXPECT_TRUE(bind.passwordField->text().empty());
    ui::drive::tap(*bind.finishBtn);
    ui::drive::settle();
    EXPECT_TRUE(shows(fd::Bundle::main().localizedString("login_message_pwdempty")));
    ASSERT_TRUE(ui::drive::tapAlertButton(fd::Bundle::main().localizedString("Confirm")));
    ui::drive::advance(1);
    ui::drive::type(*bind.passwordField, kPassword);
    ui::drive::tap(*bind.finishBtn);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    // The open id ends up with the old account, not with the new one that the result page first
    // offered.
    EXPECT_EQ(service_.boundUid(1, "qq-open-1"), kUid);
    EXPECT_EQ(bind.superview(), nullptr);
}

TEST_F(SocialScreensTest, NewAccountIsKeptWithFinish) {
    ASSERT_TRUE(ui::drive::tap(*panel().qqLoginBtn));
    ASSERT_TRUE(waitFor([&] { return login_->authSucceedView != nullptr; }));
    ui::drive::advance(0.5);
    ui::drive::tap(*login_->authSucceedView->finishBtn);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(service_.boundUid(1, "qq-open-1"), 900000u);
}

TEST_F(SocialScreensTest, BackAbandonsTheAttemptAndAFailureIsShown) {
    ASSERT_TRUE(ui::drive::tap(*panel().qqLoginBtn));
    ASSERT_TRUE(waitFor([&] { return login_->authSucceedView != nullptr; }));
    ui::drive::advance(0.5);
    login_->authSucceedView->backAction();
    ui::drive::advance(0.5);
    // Holds whether the page was released, detached or only moved aside, since onScreen is false
    // for each of these.
    EXPECT_FALSE(onScreen(login_->authSucceedView));
    EXPECT_FALSE(fd::ShareLoginKit::shared().hasAuthorized(IM3rdLoginProxy::kKitQQ));
    // The platform refuses: the message shows in an alert.
    fd::ShareLoginKit::shared().setAuthorization(IM3rdLoginProxy::kKitQQ, std::nullopt);
    ui::drive::tap(*panel().qqLoginBtn);
    ASSERT_TRUE(waitFor([&] { return IMUIUtility::currentAlert() != nullptr; }));
    EXPECT_NE(ui::drive::findByText(*window_, "确定"), nullptr);
}
