/*
 * Runs the token-app login screen from the hand-over text to the moment it leaves the root below
 * it. SetUp plays the app shell by linking the proxy's hide-loading callback to the screen. A test
 * passes in the enciphered text first, then calls present, and only then works with the panel. One
 * account logs straight in, several open a pop-up list to choose from, and a refusal leaves the
 * panel ready for another try.
 */
#include "AccountFixture.h"

#include "account/screens/IMVRNLoginView.h"
#include "account/token/IMVRNLoginTradeViewController.h"
#include "account/token/IMVRNLoginViewController.h"
#include "net/keys/OvCryptor.h"
#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/popup/IMPopupView.h"

class TokenAppScreensTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        service_.addAccount({"hr_li", "x", 10086002, "李经理"});
        service_.addAccount({"hr_wu", "x", 10086003, "吴经理"});
        // Under the token screen stands a plain root, as the login screen does in the app.
        root_ = std::make_shared<IMBaseViewController>();
        window_->setRootViewController(root_);
        screen_ = std::make_shared<IMVRNLoginViewController>();
        // What the app shell does: the proxy's failures reach the screen.
        std::weak_ptr<IMVRNLoginViewController> weak = screen_;
        // The proxy keeps this callback, so a strong pointer in it would keep the screen alive.
        // Once the screen is gone the call does nothing.
        proxy().vrnLoginHideLoading = [weak] {
            if (auto s = weak.lock()) s->hideLoading();
        };
        proxy().delegate = events_;
    }
    void TearDown() override {
        // The callback is cleared before the screen it serves is released.
        proxy().vrnLoginHideLoading = nullptr;
        screen_.reset();
        root_.reset();
        AccountTest::TearDown();
    }
    static std::string handOver(const std::string& text) {
        return OvCryptor::m_getRSAPublicTool().RSAEncryptString(text).value_or("");
    }
    // Sets the flag that the first test expects to be cleared after a login, then shows the screen
    // in a navigation controller over root_, without animation.
    void present() {
        IMMemMgr::sharedInstance().bVRNLogin = true;
        nav_ = std::make_shared<ui::NavigationController>(screen_);
        root_->presentViewController(nav_, false);
        ui::drive::settle();
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (auto& e : usageEvents()) {
            auto k = e.value("k", "");
            // rfind with position 0 tries only the start of the text, so this is a prefix test.
            // The names that pass keep their recorded order.
            if (k.rfind("tjob_vrnlogin", 0) == 0) names.push_back(k);
        }
        return names;
    }
    std::shared_ptr<IMBaseViewController> root_;
    std::shared_ptr<IMVRNLoginViewController> screen_;
    std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(TokenAppScreensTest, HandOverFillsThePanelAndOneAccountLogsIn) {
    service_.addTokenAppPhone("13800138000", "654321", {kUid});
    screen_->setVRNTaken(handOver("13800138000&654321"));
    screen_->setVRNTaken(handOver("13900000000-no-separator"));  // fills nothing new
    // Both hand-overs came before this call, so the field checks also show that the first text is
    // kept until the screen is up.
    present();
    auto& panel = *screen_->vrnLoginView;
    EXPECT_EQ(panel.accountField->text(), "13800138000");
    EXPECT_EQ(panel.passwordField->text(), "654321");
    ui::drive::tap(*panel.loginBtn);
    // Read straight after the tap, while the request is still open. The title goes back to the
    // login text when a request is refused.
    EXPECT_EQ(panel.loginBtn->currentTitle(), fd::Bundle::main().localizedString("login_button_loading"));
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    // What the app shell does once the desk is entered.
    screen_->loginVRNSuccess();
    ui::drive::settle();
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_FALSE(IMMemMgr::sharedInstance().bVRNLogin);
    auto names = eventNames();
    // Needed before the indexing below: size() - 2 is unsigned and would wrap for a shorter list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "tjob_vrnlogin_login_click");
    // Counted from the end, since other events may come after the click. The back event is last
    // although nobody taps back: leaving after a successful login reports it too.
    EXPECT_EQ(names[names.size() - 2], "tjob_vrnlogin_success");
    EXPECT_EQ(names.back(), "tjob_vrnlogin_back_click");
}

TEST_F(TokenAppScreensTest, SeveralAccountsAreChosenFromAPopUp) {
    // kUid stands second on purpose of the choice below: row 1 must log in this account and not
    // the first of the list.
    service_.addTokenAppPhone("13800138000", "654321", {10086002, kUid, 10086003});
    screen_->setVRNTaken(handOver("13800138000&654321"));
    present();
    ui::drive::tap(*screen_->vrnLoginView->loginBtn);
    ASSERT_TRUE(waitFor([&] { return screen_->popView != nullptr; }));
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(screen_->popView->popupViewHeight(), 129 + 44);
    // The account request has been answered, so loading is off while the user chooses. Choosing a
    // row starts the ticket request and turns it on again.
    EXPECT_FALSE(screen_->isLoading);
    auto& list = *screen_->itemVC;
    ASSERT_EQ(list.accounts().size(), 3u);
    // A back tap while a request runs only reports.
    ASSERT_TRUE(ui::drive::selectRow(*list.tableView, {0, 1}));
    EXPECT_TRUE(screen_->isLoading);
    screen_->backAction();
    EXPECT_NE(root_->presentedViewController(), nullptr);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(screen_->userid, std::to_string(kUid));
}

TEST_F(TokenAppScreensTest, RefusalShowsItsMessageAndOtherAccountLeaves) {
    // This test attaches no phone number to the service, so the request is refused.
    screen_->setVRNTaken(handOver("13800138000&000000"));
    present();
    ui::drive::tap(*screen_->vrnLoginView->loginBtn);
    // Counts on the tap having set isLoading at once; otherwise the wait would end before the
    // request had run.
    ASSERT_TRUE(waitFor([&] { return !screen_->isLoading; }));
    ui::drive::settle();
    EXPECT_NE(IMUIUtility::hintView(), nullptr);
    EXPECT_EQ(screen_->vrnLoginView->loginBtn->currentTitle(), fd::Bundle::main().localizedString("login_button_login"));
    ui::drive::advance(3);
    ui::drive::tap(*screen_->vrnLoginView->otherBtn);
    ui::drive::settle();
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    // Leaving by this button ends with its own event, where leaving after a login ends with
    // tjob_vrnlogin_back_click.
    EXPECT_EQ(eventNames().back(), "tjob_vrnlogin_syqtzhdl_click");
}
