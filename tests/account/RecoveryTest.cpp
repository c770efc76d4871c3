/*
 * Drives password recovery at two levels. The proxy's calls are answered with queued HTTP replies,
 * and the SMS and e-mail screens are opened from the login screen and worked by taps, text and an
 * advanced clock. SetUp puts a recovery peer with one registered phone and one registered address
 * on the base fixture's HTTP peer. Screen tests must call open() before they touch login_. Proxy
 * callbacks write into a local Answer, which a test either polls or reads at once.
 */
#include "AccountFixture.h"

#include "account/recovery/IMEMailFindPwdViewController.h"
#include "account/recovery/IMFindPwdProxy.h"
#include "account/recovery/IMPhoneCodeView.h"
#include "account/recovery/IMResetPwdView.h"
#include "account/recovery/IMSmsFindPwdViewController.h"
#include "account/screens/IMLoginViewController.h"
#include "account/screens/IMMainLoginView.h"
#include "peers/http/accounts/RecoveryService.h"
#include "render/Renderer.h"
#include "services/DeviceIdentifier.h"
#include "ui/Window.h"
#include "widgets/hintfield/IMHintTextField.h"

class RecoveryTest : public AccountTest {
protected:
    static constexpr const char* kPhone = "13912345678";
    void SetUp() override {
        // The base class sets up first and tears down last, so what this fixture adds lives
        // entirely within the base's lifetime.
        AccountTest::SetUp();
        recovery_.install(http_);
        recovery_.addPhone(kPhone);
        recovery_.addEmail("hr@example.com");
    }
    void TearDown() override {
        login_.reset();
        AccountTest::TearDown();
    }
    struct Answer {
        bool called = false;
        std::optional<std::string> text;
        bool ok = false;
    };
    // The callback holds a reference, so the Answer must stay in scope until the callback has run.
    // All three members are replaced together, and text stays optional so that no text can be told
    // from an empty one.
    IMFindPwdProxy::RespBlock capture(Answer& a) {
        return [&a](const std::optional<std::string>& text, bool ok) { a = {true, text, ok}; };
    }
    bool wait(Answer& a) { return waitFor([&] { return a.called; }); }

    // Opens recovery from the login screen's sheet: entry 0 by SMS, 1 by e-mail.
    template <class Screen>
    Screen& open(int entry) {
        login_ = IMLoginViewController::create();
        window_->setRootViewController(login_);
        ui::drive::settle();
        ui::drive::tap(*login_->mainLoginView->forgetPwdBtn);
        // The sheet and then the recovery screen appear in response to the taps, so each is looked
        // up only after the clock has moved on.
        ui::drive::advance(0.5);
        auto* sheet = ui::drive::find<IMActionSheet>(*window_);
        EXPECT_TRUE(sheet && ui::drive::selectRow(*sheet->tableView, {0, entry}));
        ui::drive::advance(1);
        auto* screen = dynamic_cast<Screen*>(login_->presentedViewController());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    bool shows(const std::string& text) { return ui::drive::findByText(*window_, text) != nullptr; }

    peer::RecoveryService recovery_;
    std::shared_ptr<IMLoginViewController> login_;
};

// Each case queues one reply and makes the one call that consumes it, so the two must stay paired.
// Success depends on the call: 11 for the SMS request, 21 with a non-empty token for the check, 31
// for the reset, 1 for e-mail. Listed refusals get a fixed text whatever the server wrote: code 12
// with "x" still gives 请输入有效手机号码.
TEST_F(RecoveryTest, RepliesGiveTheirTextsByCode) {
    IMFindPwdProxy proxy;
    struct Case {
        const char* path;
        const char* body;
        // Holding the call as a function lets methods with different arguments share one loop; the
        // callback is passed in because every case has its own Answer.
        std::function<void(IMFindPwdProxy::RespBlock)> call;
        bool ok;
        std::optional<std::string> text;
    } cases[] = {
        {IMFindPwdProxy::kSmsPath, R"({"code":11,"errorMsg":"已发送"})",
         [&](auto b) { proxy.getMobilePhoneVerCodeRespBlock(kPhone, b); }, true, "已发送"},
        {IMFindPwdProxy::kSmsPath, R"({"code":12,"errorMsg":"x"})",
         [&](auto b) { proxy.getMobilePhoneVerCodeRespBlock(kPhone, b); }, false, "请输入有效手机号码"},
        {IMFindPwdProxy::kSmsPath, R"({"code":13,"errorMsg":"x"})",
         [&](auto b) { proxy.getMobilePhoneVerCodeRespBlock(kPhone, b); }, false,
         "手机号尚未注册，请用邮箱找回密码或注册新账号"},
        {IMFindPwdProxy::kCheckPath, R"({"code":21,"token":"t9"})",
         [&](auto b) { proxy.checkMobilePhoneVerCodeMobilePhoneRespBlock("1", kPhone, b); }, true, "t9"},
        {IMFindPwdProxy::kCheckPath, R"({"code":21,"token":"","errorMsg":"无令牌"})",
         [&](auto b) { proxy.checkMobilePhoneVerCodeMobilePhoneRespBlock("1", kPhone, b); }, false, "无令牌"},
        {IMFindPwdProxy::kCheckPath, R"({"code":22})",
         [&](auto b) { proxy.checkMobilePhoneVerCodeMobilePhoneRespBlock("1", kPhone, b); }, false,
         "该验证码不存在或失效，请重新获取"},
        {IMFindPwdProxy::kCheckPath, R"({"code":23})",
         [&](auto b) { proxy.checkMobilePhoneVerCodeMobilePhoneRespBlock("1", kPhone, b); }, false, "请输入有效验证码"},
        {IMFindPwdProxy::kResetPath, R"({"code":31,"errorMsg":"好"})",
         [&](auto b) { proxy.resetPasswordMobilePhoneTokenStringRespBlock("pw1234", kPhone, "t", b); }, true, "好"},
        {IMFindPwdProxy::kEmailPath, R"({"code":1,"errorMsg":"x"})",
         [&](auto b) { proxy.resetPwdByEmailRespBlock("a@b.cn", b); }, true, std::nullopt},
        {IMFindPwdProxy::kEmailPath, R"({"code":3})", [&](auto b) { proxy.resetPwdByEmailRespBlock("a@b.cn", b); },
         false, "邮箱尚未注册，请用手机号找回密码或注册新账号"},
        {IMFindPwdProxy::kEmailPath, R"("text")", [&](auto b) { proxy.resetPwdByEmailRespBlock("a@b.cn", b); }, false,
         std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.body);
        http_.enqueue("POST", c.path, peer::HttpReply::json(c.body));
        Answer a;
        c.call(capture(a));
        ASSERT_TRUE(wait(a));
        EXPECT_EQ(a.ok, c.ok);
        // Comparing optionals matters for the e-mail rows: code 1 succeeds with no text at all,
        // although the reply carried "x".
        EXPECT_EQ(a.text, c.text);
    }
    // Every request carries the same four common fields.
    const auto mid = fd::DeviceIdentifier::value();
    for (const auto& request : http_.requests()) {
        // rfind limited to position 0 is a prefix test, so requests to other paths are passed
        // over.
        if (request.path.rfind("/forget/", 0) != 0) continue;
        std::map<std::string, std::string> form;
        // Looking up an absent field in the map gives an empty string, so a missing username or
        // ctype fails against its literal.
        for (auto& [k, v] : request.formPairs()) form[k] = v;
        EXPECT_EQ(form["username"], "forget");
        EXPECT_EQ(form["ctype"], "4");
        EXPECT_EQ(form["mid"], mid);
        // The check code depends on the device id sent in mid, so the expected value is computed
        // from that id.
        EXPECT_EQ(form["vcode"], peer::RecoveryService::checkCodeFor(mid, "Tq7x"));
    }
}

// Nothing waits between the calls and the checks, so the callbacks have to run before each call
// returns. IMRegisterProxy is held to the opposite: its answer to empty input must come later.
TEST_F(RecoveryTest, EmptyArgumentsFailAtOnceWithoutARequest) {
    IMFindPwdProxy proxy;
    Answer a, b, c, d;
    proxy.getMobilePhoneVerCodeRespBlock("", capture(a));
    proxy.checkMobilePhoneVerCodeMobilePhoneRespBlock("", kPhone, capture(b));
    // Only the token is empty here; a filled password and phone do not make up for it.
    proxy.resetPasswordMobilePhoneTokenStringRespBlock("pw1234", kPhone, "", capture(c));
    proxy.resetPwdByEmailRespBlock("", capture(d));
    for (auto* x : {&a, &b, &c, &d}) EXPECT_TRUE(x->called && !x->ok && !x->text);
    EXPECT_TRUE(recovery_.received().empty());
}

TEST_F(RecoveryTest, SmsRecoveryResetsThePasswordAndFillsTheLoginScreen) {
    auto& screen = open<IMSmsFindPwdViewController>(0);
    auto codeView = screen.phoneCodeView;  // kept past the screen's end
    auto& code = *codeView;
    EXPECT_FALSE(code.nextBtn->isEnabled());
    ui::drive::type(*code.phoneField->inputText, kPhone);
    // A phone alone does not enable the button; it is enabled once a code has been typed too.
    EXPECT_FALSE(code.nextBtn->isEnabled());
    ui::Renderer::saveScreenshotIfRequested(*window_, "recovery-sms");
    ui::drive::tap(*code.getCodeBtn);
    ASSERT_TRUE(waitFor([&] { return code.countdownCount() > 0; }));
    // Read before the clock is advanced, so the label still shows the full starting count.
    EXPECT_EQ(code.timeHintLab->text(), "180秒以后\n重新获取");
    EXPECT_TRUE(shows("验证码已发送至您的手机"));
    // Lets the current hint go before the next step, because shows() searches the whole window and
    // could match an old text.
    ui::drive::advance(3);
    ui::drive::type(*code.codeField->inputText, "000000");
    EXPECT_TRUE(code.nextBtn->isEnabled());
    ui::drive::tap(*code.nextBtn);
    ASSERT_TRUE(waitFor([&] { return shows("请输入有效验证码"); }));
    ui::drive::advance(3);
    // Replaces the whole text, so nothing of the wrong code is left in the field.
    code.codeField->inputText->setText("135790");
    ui::drive::tap(*code.nextBtn);
    ASSERT_TRUE(waitFor([&] { return screen.step == 2; }));
    ui::drive::advance(0.5);
    // After half a second the change of step is over, and an x of 0 puts the reset view at its
    // parent's left edge.
    EXPECT_EQ(screen.resetPwdView->frame().x(), 0);

    // Back to step 1 and a second check empties the password fields.
    ui::drive::type(screen.resetPwdView->passwordField(), "abcdef");
    screen.backBtnClicked();
    ui::drive::advance(0.5);
    EXPECT_EQ(screen.step, 1);
    // The code field still holds the accepted code, so this tap repeats the check without new
    // input.
    ui::drive::tap(*code.nextBtn);
    ASSERT_TRUE(waitFor([&] { return screen.step == 2; }));
    ui::drive::advance(0.5);
    EXPECT_TRUE(screen.resetPwdView->passwordField().text().empty());

    auto& reset = *screen.resetPwdView;
    // The first two rows leave one field empty and share a hint. "abcde" has 5 characters and the
    // run from a to q has 17, one outside the range of 6 to 16 on each side. The last pair has a
    // valid length and differs only in its final letter.
    struct Case {
        const char* password;
        const char* confirm;
        const char* hint;
    } cases[] = {{"", "x", "密码不能为空"}, {"abcdef", "", "密码不能为空"}, {"abcde", "abcde", "请输入6-16个字符作为新密码"},
                 {"abcdefghijklmnopq", "abcdefghijklmnopq", "请输入6-16个字符作为新密码"},
                 {"abcdef", "abcdeg", "密码填写不一致，请重新填写"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        reset.passwordField().setText(c.password);
        reset.confirmField().setText(c.confirm);
        ui::drive::tap(*reset.resetBtn);
        ui::drive::settle();
        EXPECT_TRUE(shows(c.hint));
        // Neighbouring rows expect the same hint, so the old one must be gone or the next row
        // would pass on it.
        ui::drive::advance(3);
    }
    reset.passwordField().setText("新 密码 1234567");  // 12 characters, spaces and non-ASCII
    reset.confirmField().setText("新 密码 1234567");
    ui::drive::tap(*reset.resetBtn);
    ASSERT_TRUE(waitFor([&] { return shows("密码重置成功请重新登录"); }));
    // A single recorded reset shows that the five refused inputs above left nothing with the peer.
    ASSERT_EQ(recovery_.resets().size(), 1u);
    EXPECT_EQ(recovery_.resets()[0].password, "新 密码 1234567");
    ui::drive::advance(3);
    EXPECT_EQ(login_->presentedViewController(), nullptr);
    EXPECT_EQ(login_->mainLoginView->accountField->text(), kPhone);
    EXPECT_TRUE(login_->mainLoginView->passwordField->text().empty());
    // The countdown runs on by itself to its end.
    ui::drive::advance(180);
    // The last advance alone equals the full count of 180, and seconds had passed before it, so
    // the count must stop at 0 instead of going below.
    EXPECT_EQ(code.countdownCount(), 0);
    EXPECT_FALSE(code.getCodeBtn->isHidden());
}

// Empty and malformed addresses are refused with their own hints, an unregistered one by the
// peer's answer, and the registered one is mailed and carried back to the login screen.
TEST_F(RecoveryTest, EmailRecoveryChecksTheAddressThenMails) {
    auto& screen = open<IMEMailFindPwdViewController>(1);
    ui::Renderer::saveScreenshotIfRequested(*window_, "recovery-email");
    // The first element spells out std::pair so that the bare braces after it take the same type.
    for (auto [typed, hint] : {std::pair{"", "邮箱不能为空"}, {"hr.example.com", "您所填写的邮箱无效，请重新填写"}}) {
        screen.emailField->inputText->setText(typed);
        ui::drive::tap(*screen.finishBtn);
        ui::drive::settle();
        EXPECT_TRUE(shows(hint));
        ui::drive::advance(3);
    }
    screen.emailField->inputText->setText("nobody@example.com");
    ui::drive::tap(*screen.finishBtn);
    ASSERT_TRUE(waitFor([&] { return shows("邮箱尚未注册，请用手机号找回密码或注册新账号"); }));
    ui::drive::advance(3);
    screen.emailField->inputText->setText("hr@example.com");
    ui::drive::tap(*screen.finishBtn);
    ASSERT_TRUE(waitFor([&] { return shows("邮件已发送，请按照邮件提示操作更改密码"); }));
    // Comparing the whole list also shows that the unregistered address was sent nothing.
    EXPECT_EQ(recovery_.mailedTo(), std::vector<std::string>{"hr@example.com"});
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(1);
    EXPECT_EQ(login_->presentedViewController(), nullptr);
    EXPECT_EQ(login_->mainLoginView->accountField->text(), "hr@example.com");
}
