#include "AccountFixture.h"

#include "account/screens/IMLoginViewController.h"
#include "account/screens/IMMainLoginView.h"
#include "account/screens/IMVRNLoginView.h"
#include "widgets/text/IMTextFields.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "render/Renderer.h"
#include "services/LocationServiceSimulator.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

std::string localized(const char* key) { return fd::Bundle::main().localizedString(key); }

ui::Rect inWindow(const ui::View& v) { return ui::drive::frameInWindow(v); }

}  // namespace

class LoginScreenTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        proxy().mainTabVC = [this] { return desk_; };
    }
    void TearDown() override {
        proxy().mainTabVC = nullptr;
        screen_.reset();
        desk_.reset();
        AccountTest::TearDown();
    }
    // The login screen as the window's root; the desk hook presents a tab bar over it.
    IMLoginViewController& show() {
        screen_ = IMLoginViewController::create();
        screen_->enterDeskWhenLogined = [this] {
            ++deskEntries_;
            desk_ = std::make_shared<ui::TabBarController>();
            screen_->presentViewController(desk_, false);
        };
        window_->setRootViewController(screen_);
        ui::drive::settle();
        return *screen_;
    }
    IMMainLoginView& panel() { return *screen_->mainLoginView; }
    void typeCredentials(const std::string& account, const std::string& password) {
        panel().accountField->setText("");
        panel().passwordField->setText("");
        ui::drive::type(*panel().accountField, account);
        ui::drive::type(*panel().passwordField, password);
    }
    bool loginByTaps(const std::string& account, const std::string& password) {
        typeCredentials(account, password);
        EXPECT_TRUE(ui::drive::tap(*panel().loginBtn));
        return waitForStatus(IMLoginProxy::kStatusLoggedIn);
    }
    bool tapText(const std::string& text) {
        auto* v = ui::drive::findByText(*window_, text);
        return v && ui::drive::tap(*v);
    }
    bool alertShows(const std::string& text) { return ui::drive::findByText(*window_, text) != nullptr; }
    // A second on the desk, then the app leaves and comes back while the connection refuses logins
    // with `code`; waits for the relogin this sends and its refusal, and gives the count of login
    // packets before it.
    size_t returnWhileRefusedWith(uint32_t code) {
        ui::drive::advance(1);
        messaging_.setLoginCode(code);
        screen_->pauseApplication();
        ui::drive::advance(1);
        const size_t before = loginPackets().size();
        screen_->resumeApplication();
        EXPECT_TRUE(waitFor([&] { return loginPackets().size() == before + 1; }));
        EXPECT_TRUE(waitFor([&] { return proxy().currentStatus == IMLoginProxy::kStatusOffline; }));
        return before;
    }
    bool retryArmed() { return fd::pendingPerformRequests(screen_.get()) > 0; }
    // The relogin sent after `before` packets was refused for good: the desk is left with the
    // code's text and nothing is tried again.
    void expectDeskLeftWith(size_t before, const char* key) {
        ASSERT_TRUE(waitFor([&] { return !screen_->bEnteredDesktop; }));
        ui::drive::advance(3.0);  // three retries' time, and the desk's dismissal
        EXPECT_EQ(fd::pendingPerformRequests(screen_.get()), 0u);
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);  // no login started again
        EXPECT_EQ(loginPackets().size(), before + 1);
        EXPECT_EQ(screen_->presentedViewController(), nullptr);
        EXPECT_TRUE(alertShows(localized(key)));
    }
    // QQ holds an authorisation of an account bound to kUid; the login screen logs in with it.
    void logInWithQQ() {
        auto& kit = fd::ShareLoginKit::shared();
        kit.setClientInstalled(IM3rdLoginProxy::kKitQQ, true);
        kit.setAuthorization(IM3rdLoginProxy::kKitQQ, fd::ShareLoginUser{"qq-open-1", "小张", "qq-token"});
        service_.bindPlatformAccount(1, "qq-open-1", kUid);
        show();
        ASSERT_TRUE(waitFor([&] { return !panel().login3rdPanel->isHidden(); }));
        ui::drive::tap(*panel().qqLoginBtn);
        ASSERT_TRUE(waitFor([&] { return screen_->authSucceedView != nullptr; }));
        ui::drive::advance(0.5);
        ui::drive::tap(*screen_->authSucceedView->finishBtn);
        ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    }

    std::shared_ptr<IMLoginViewController> screen_;
    std::shared_ptr<ui::TabBarController> desk_;
    int deskEntries_ = 0;
};

TEST_F(LoginScreenTest, PanelLaysOutAsOnATallPhone) {
    show();
    auto& p = panel();
    EXPECT_EQ(inWindow(*p.logoView), (ui::Rect{122.5, 55, 75, 75}));
    EXPECT_EQ(inWindow(*p.inputPanel), (ui::Rect{0, 155, 320, 88}));
    EXPECT_EQ(inWindow(*p.loginBtn), (ui::Rect{20, 283, 280, 44}));
    EXPECT_EQ(inWindow(*p.rememberBtn), (ui::Rect{20, 347, 100, 21}));
    EXPECT_EQ(inWindow(*p.registerBtn), (ui::Rect{232, 347, 68, 21}));
    EXPECT_EQ(inWindow(*p.vSepLine), (ui::Rect{222, 347, 1, 21}));
    EXPECT_EQ(inWindow(*p.forgetPwdBtn), (ui::Rect{144, 347, 68, 21}));
    EXPECT_EQ(inWindow(*p.login3rdPanel), (ui::Rect{0, 424, 320, 144}));
    EXPECT_EQ(inWindow(*p.separatorView), (ui::Rect{0, 424, 320, 20}));
    EXPECT_EQ(inWindow(*p.qqLoginBtn), (ui::Rect{30, 468, 50, 50}));
    EXPECT_EQ(inWindow(*p.weixinLoginBtn), (ui::Rect{135, 468, 50, 50}));
    EXPECT_EQ(inWindow(*p.weiboLoginBtn), (ui::Rect{240, 468, 50, 50}));
    // A new panel: remember box on, empty fields with placeholders, social buttons hidden.
    EXPECT_TRUE(p.rememberBtn->isSelected());
    EXPECT_EQ(p.accountField->displayedText(), localized("login_placeholder_name"));
    EXPECT_TRUE(p.passwordField->isSecureTextEntry());
    EXPECT_FALSE(p.accountField->isSecureTextEntry());
    EXPECT_EQ(p.accountField->keyboardType(), ui::KeyboardType::EmailAddress);
    EXPECT_TRUE(ui::make<IMMainLoginView>(window_->bounds())->login3rdPanel->isHidden());
    // The local peer switches social login on, so the panel shows (once its answer is in) and the
    // choice is kept.
    EXPECT_TRUE(waitFor([&] { return !p.login3rdPanel->isHidden(); }));
    EXPECT_EQ(p.qqLoginBtn->tag(), 2002);
    EXPECT_EQ(p.weiboLoginBtn->tag(), 2004);
    ui::Renderer::saveScreenshotIfRequested(*window_, "login");
}

TEST_F(LoginScreenTest, TokenPanelShowsValuesItCannotEdit) {
    auto vrn = ui::make<IMVRNLoginView>(window_->bounds());
    window_->addSubview(vrn);
    ui::drive::settle();
    EXPECT_EQ(inWindow(*vrn->inputPanel), (ui::Rect{0, 0, 320, 88}));
    EXPECT_EQ(inWindow(*vrn->loginBtn), (ui::Rect{20, 128, 280, 44}));
    EXPECT_EQ(inWindow(*vrn->otherBtn), (ui::Rect{160, 173, 140, 44}));
    EXPECT_EQ(vrn->accountField->displayedText(), localized("login_placeholder_name"));
    vrn->passwordField->setText("731904");
    EXPECT_EQ(vrn->passwordField->displayedText(), "731904");
    EXPECT_EQ(vrn->passwordField->textColor(), vrn->accountField->textColor());
    ui::drive::tap(*vrn->accountField);
    EXPECT_FALSE(vrn->accountField->isFirstResponder());
    EXPECT_EQ(vrn->otherBtn->currentTitle(), "使用其他账号登录");
}

TEST_F(LoginScreenTest, EmptyFieldsAlertAndSendNothing) {
    show();
    struct Case {
        const char* account;
        const char* password;
        const char* key;
    } cases[] = {{"", "x", "login_message_nameempty"}, {kAccount, "", "login_message_pwdempty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        typeCredentials(c.account, c.password);
        ui::drive::tap(*panel().loginBtn);
        ui::drive::settle();
        EXPECT_TRUE(alertShows(localized(c.key)));
        EXPECT_TRUE(ui::drive::tapAlertButton(localized("Confirm")));
        ui::drive::advance(1);
    }
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
    EXPECT_TRUE(loginPackets().empty());
}

TEST_F(LoginScreenTest, TypedLoginEntersTheDeskOnce) {
    show();
    ASSERT_TRUE(loginByTaps(kAccount, kPassword));
    EXPECT_EQ(deskEntries_, 1);
    EXPECT_TRUE(screen_->bEnteredDesktop);
    EXPECT_EQ(panel().loginBtn->title(ui::StateNormal), "登录成功");
    ui::drive::advance(1.0);
    EXPECT_EQ(panel().loginBtn->title(ui::StateNormal), localized("login_button_login"));
    EXPECT_EQ(screen_->loginedUserArray.front()->account, kAccount);
    EXPECT_TRUE(screen_->locationManager() && screen_->locationManager()->isRunning());
    // A later success (a login while on the desk) does not enter it again.
    screen_->loginRespSuccess(0, std::nullopt);
    EXPECT_EQ(deskEntries_, 1);
}

TEST_F(LoginScreenTest, FailureOffTheDeskShowsItsText) {
    show();
    service_.setPassportRefusal(6);
    typeCredentials(kAccount, "wrong");
    ui::drive::tap(*panel().loginBtn);
    ASSERT_TRUE(waitFor([&] { return alertShows("您输入的用户名与密码不符"); }));
    EXPECT_TRUE(alertShows(localized("Tip")));
    EXPECT_EQ(panel().loginBtn->title(ui::StateNormal), localized("login_button_login"));
    EXPECT_EQ(panel().accountField->text(), kAccount);
    EXPECT_FALSE(screen_->hasAutoLogin);
    EXPECT_EQ(deskEntries_, 0);
}

TEST_F(LoginScreenTest, RememberedAccountFillsTheFieldsAndLogsInByItself) {
    show();
    ASSERT_TRUE(loginByTaps(kAccount, kPassword));
    // The process ends while logged in, and starts again.
    screen_.reset();
    desk_.reset();
    resetConnection();
    proxy().resetForTesting();
    ui::drive::advance(2);

    auto& again = show();
    EXPECT_TRUE(again.hasAutoLogin);
    EXPECT_EQ(panel().accountField->text(), kAccount);
    EXPECT_EQ(panel().passwordField->text(), kPassword);
    ui::drive::advance(0.1);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(deskEntries_, 2);  // the first login's, then the automatic one's
}

TEST_F(LoginScreenTest, AccountListOffersAtMostFiveAndFillsTheChosenOne) {
    for (int i = 0; i < 7; ++i) {
        const std::string name = "hr_" + std::to_string(i);
        service_.addAccount({name, "pw" + std::to_string(i), kUid + 1 + i, name});
        messaging_.setLoginUser(kUid + 1 + i, name);
        proxy().userLoginPasswordCategoryRememberFlag(name, "pw" + std::to_string(i), 4, i != 6);
        ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        proxy().userLogout();
        ui::drive::advance(1);
    }
    // The newest account was not remembered, so nothing logs in by itself.
    show();
    EXPECT_FALSE(screen_->hasAutoLogin);
    ui::drive::advance(0.1);
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
    ui::drive::tap(*panel().accountSelBtn);
    ui::drive::advance(0.5);
    EXPECT_FALSE(alertShows("hr_0"));  // the oldest two are not offered
    EXPECT_FALSE(alertShows("hr_1"));
    EXPECT_TRUE(alertShows("hr_2"));
    auto* sheet = ui::drive::find<IMActionSheet>(*window_);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->numberOfButtons(), 6);  // five accounts and "Cancel"
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "hr_5");
    ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, 1}));
    ui::drive::advance(1);
    EXPECT_EQ(panel().accountField->text(), "hr_5");
    EXPECT_EQ(panel().passwordField->text(), "pw5");
    EXPECT_TRUE(panel().rememberBtn->isSelected());
}

TEST_F(LoginScreenTest, KickoutOnTheDeskDismissesItThenAsks) {
    show();
    ASSERT_TRUE(loginByTaps(kAccount, kPassword));
    ui::drive::advance(1);
    proxy().notifyUserKickout();
    ui::drive::advance(0.1);
    ui::drive::advance(1);
    EXPECT_FALSE(screen_->bEnteredDesktop);
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
    ASSERT_TRUE(alertShows("您的账号已在其他地方登录"));
    EXPECT_TRUE(alertShows("安全提示"));
    // "重新登录" logs in again with the fields as they are.
    ASSERT_TRUE(ui::drive::tapAlertButton("重新登录"));
    ui::drive::advance(1);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(deskEntries_, 2);
}

// On the desk a failed re-login retries every second, unless the server refused it for good.
TEST_F(LoginScreenTest, ReloginRetriesEverySecondButStopsOnAPermanentRefusal) {
    struct Case {
        uint32_t code;
        bool permanent;
        const char* key;
    } cases[] = {{401018, false, "session_error"},  {401013, false, "invalid_cookie"},
                 {401011, true, "password_error"},  {401012, true, "account_error"},
                 {401015, true, "username_too_long"}, {401016, true, "client_version_too_old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        messaging_.setLoginCode(200000);
        IMUIUtility::closeAllPopAlert();
        show();
        ASSERT_TRUE(loginByTaps(kAccount, kPassword));
        const size_t before = returnWhileRefusedWith(c.code);
        // The refusal's own outcome is waited on, never wall-clock time: the screen leaves the
        // desk at once on a permanent refusal, or arms its one-second retry on the others.
        auto retryArmed = [&] { return this->retryArmed(); };
        if (c.permanent) {
            ASSERT_NO_FATAL_FAILURE(expectDeskLeftWith(before, c.key));
            EXPECT_FALSE(screen_->bEnteredDesktop);
            EXPECT_TRUE(alertShows(localized("Tip")));
        } else {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(waitFor(retryArmed));
                ui::drive::advance(0.9);
                EXPECT_TRUE(retryArmed());  // not yet a second
                EXPECT_EQ(loginPackets().size(), before + 1 + i);
                ui::drive::advance(0.1);
                ASSERT_TRUE(waitFor([&] { return loginPackets().size() >= before + 2 + i; }));
            }
            ASSERT_TRUE(waitFor(retryArmed));
            EXPECT_EQ(loginPackets().size(), before + 4);
            EXPECT_TRUE(screen_->bEnteredDesktop);
            EXPECT_EQ(IMUIUtility::currentAlert(), nullptr);
            // Back to a working server: the next retry lets the user in again.
            messaging_.setLoginCode(200000);
            ui::drive::advance(1.0);
            ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        }
        proxy().userLogout();
        screen_->bEnteredDesktop = false;
        screen_.reset();
        desk_.reset();
        ui::drive::advance(2);
    }
}

// A token-app login's ticket cannot be renewed: on the desk, its refusal leaves the desk with the
// code's text instead of retrying every second (or sitting offline on 401017).
TEST_F(LoginScreenTest, TokenAppReloginRefusedForItsTicketLeavesTheDesk) {
    const struct {
        uint32_t code;
        const char* key;
    } cases[] = {{401013, "invalid_cookie"}, {401017, "invalid_cookie"}, {401018, "session_error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        messaging_.setLoginCode(200000);
        IMUIUtility::closeAllPopAlert();
        show();
        const std::string ticket = "PPU=\"UID=10086001&TK=vrn\"";
        IMMemMgr::sharedInstance().userPPU = ticket;
        proxy().userVRNLoginUidUserName(ticket, "10086001", kAccount);
        ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        ASSERT_TRUE(waitFor([&] { return screen_->bEnteredDesktop; }));
        const size_t before = returnWhileRefusedWith(c.code);
        ASSERT_NO_FATAL_FAILURE(expectDeskLeftWith(before, c.key));
        EXPECT_TRUE(alertShows(localized("Tip")));
        screen_.reset();
        desk_.reset();
        ui::drive::advance(2);
    }
}

// A social login's ticket refused as invalid or for its session is refused again on every retry:
// on the desk the refusal leaves the desk with its text; any other refusal keeps the retry.
struct SocialRefusal {
    uint32_t code;
    bool permanent;
    const char* key;
};

class SocialReloginTest : public LoginScreenTest, public ::testing::WithParamInterface<SocialRefusal> {};

TEST_P(SocialReloginTest, RefusedTicketLeavesTheDeskOrRetries) {
    const SocialRefusal c = GetParam();
    auto& kit = fd::ShareLoginKit::shared();
    ASSERT_NO_FATAL_FAILURE(logInWithQQ());
    ASSERT_TRUE(waitFor([&] { return screen_->bEnteredDesktop; }));
    ASSERT_EQ(proxy().curLoginType(), IMLoginProxy::kLogin3rd);
    const size_t before = returnWhileRefusedWith(c.code);
    if (c.permanent) {
        ASSERT_NO_FATAL_FAILURE(expectDeskLeftWith(before, c.key));
    } else {
        ASSERT_TRUE(waitFor([&] { return retryArmed(); }));
        ui::drive::advance(1.0);
        ASSERT_TRUE(waitFor([&] { return loginPackets().size() >= before + 2; }));
        EXPECT_TRUE(screen_->bEnteredDesktop);
        screen_->bEnteredDesktop = false;
    }
    kit.cancelAuthorize(IM3rdLoginProxy::kKitQQ);
    proxy().userLogout();
}

INSTANTIATE_TEST_SUITE_P(Codes, SocialReloginTest,
                         ::testing::Values(SocialRefusal{401013, true, "invalid_cookie"},
                                           SocialRefusal{401018, true, "session_error"},
                                           SocialRefusal{500123, false, ""}),
                         [](const auto& info) { return std::to_string(info.param.code); });

TEST_F(LoginScreenTest, RecoveryAndRegistrationLinksRecordTheirEvents) {
    show();
    ui::drive::tap(*panel().forgetPwdBtn);
    ui::drive::settle();
    EXPECT_TRUE(alertShows("手机找回密码"));
    EXPECT_TRUE(alertShows("邮箱找回密码"));
    ASSERT_TRUE(tapText(localized("Cancel")));
    ui::drive::advance(1);
    ui::drive::tap(*panel().registerBtn);
    std::vector<std::string> names;
    for (auto& e : usageEvents()) names.push_back(e.value("k", ""));
    EXPECT_NE(std::find(names.begin(), names.end(), "tjob_find_password_btn_click"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "tjob_login_register_btn_click"), names.end());
    screen_->smsResetPwdSucceed("reset_user");
    EXPECT_EQ(panel().accountField->text(), "reset_user");
    EXPECT_TRUE(panel().passwordField->text().empty());
}

TEST_F(LoginScreenTest, FirstPositionIsStoredAndAnnounced) {
    fd::LocationServiceSimulator::shared().reset();
    int announced = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe("notification_local", nullptr,
                                                                 [&](const fd::Notification&) { ++announced; });
    show();
    ASSERT_TRUE(loginByTaps(kAccount, kPassword));
    ASSERT_TRUE(screen_->locationManager());
    EXPECT_DOUBLE_EQ(screen_->locationManager()->distanceFilter, 1000);
    fd::LocationServiceSimulator::shared().reportLocation(31.2304, 121.4737);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(screen_->locationManager()->isRunning());
    EXPECT_DOUBLE_EQ(IMMemMgr::sharedInstance().curCoordinate.latitude, 31.2304);
    auto kv = IMPublicDatabaseManageObject::create()->keyValueProxy;
    EXPECT_EQ(kv->stringForKey(std::string("Public_Coordinate")), "31.230400,121.473700");
    // Later positions are not heard.
    fd::LocationServiceSimulator::shared().reportLocation(30, 120);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(announced, 1);
}

TEST_F(LoginScreenTest, SocialAccountLogsInByItselfOnlyWhileTheKitHoldsItsAuthorisation) {
    auto& kit = fd::ShareLoginKit::shared();
    ASSERT_NO_FATAL_FAILURE(logInWithQQ());
    ASSERT_TRUE(kit.hasAuthorized(IM3rdLoginProxy::kKitQQ));

    // The process starts again: the social account logs in by itself.
    auto restart = [&] {
        screen_.reset();
        desk_.reset();
        resetConnection();
        proxy().resetForTesting();
        ui::drive::advance(1);
        show();
    };
    restart();
    EXPECT_TRUE(screen_->hasAutoLogin);
    ui::drive::advance(0.1);
    EXPECT_TRUE(screen_->bIs3rdLogin);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));

    // Without the kit's authorisation it does not, and every authorisation is cancelled.
    kit.cancelAuthorize(IM3rdLoginProxy::kKitQQ);
    restart();
    EXPECT_FALSE(screen_->hasAutoLogin);
    ui::drive::advance(0.2);
    EXPECT_FALSE(screen_->bIs3rdLogin);
}

// On a short phone the logo and its gap shrink to 60 %, the lower gaps only scale, and the
// social panel's caption sits 20 points lower; the token panel's gaps only scale.
TEST_F(LoginScreenTest, PanelsOnAShortPhone) {
    auto& screen = ui::Screen::main();
    const auto previous = screen.bounds().size;
    screen.setSize({320, 480});
    const double k = 480.0 / 568;
    IMMainLoginView main({0, 0, 320, 480});
    EXPECT_DOUBLE_EQ(main.logoView->frame().y(), 55 * k * 0.6);
    EXPECT_DOUBLE_EQ(main.inputPanel->frame().y(), 55 * k * 0.6 + 75 + 25 * k * 0.6);
    EXPECT_DOUBLE_EQ(main.loginBtn->frame().y(), main.inputPanel->frame().maxY() + 40 * k);
    EXPECT_DOUBLE_EQ(main.rememberBtn->frame().y(), main.loginBtn->frame().maxY() + 20 * k);
    EXPECT_DOUBLE_EQ(main.separatorView->frame().y(), 20);
    IMVRNLoginView token({0, 0, 320, 480});
    EXPECT_DOUBLE_EQ(token.loginBtn->frame().y(), 88 + 40 * k);
    EXPECT_DOUBLE_EQ(token.otherBtn->frame().y(), 88 + 80 * k + 5);
    screen.setSize(previous);
}
