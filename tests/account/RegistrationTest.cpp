/*
 * Tests account registration from the proxy up to the screen: reading the picture key, asking for
 * SMS codes, the form's checks and countdown, and the login that follows a successful
 * registration. A registration peer on the base fixture's HTTP peer answers and records requests,
 * while replies queued on http_ bypass that record. Screen tests must call openRegistration()
 * first, because form() reaches its view through the controller that login_ presents. Proxy tests
 * hand over a capture() callback and wait for its Answer before reading it.
 */
#include "AccountFixture.h"

#include "account/register/IMImageCheckView.h"
#include "account/register/IMRegisterProxy.h"
#include "account/register/IMRegisterView.h"
#include "account/register/IMRegisterViewController.h"
#include "account/screens/IMLoginViewController.h"
#include "account/screens/IMMainLoginView.h"
#include "peers/http/accounts/RegistrationService.h"
#include "render/Renderer.h"
#include "services/DeviceIdentifier.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sorting makes the comparison independent of the order in which the fields were sent. Duplicates
// are kept, so a field sent twice shows up as an extra key.
std::vector<std::string> keysOf(const Fields& fields) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : fields) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

class RegistrationTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        registration_.install(http_);
    }
    void TearDown() override {
        login_.reset();
        AccountTest::TearDown();
    }
    // The result is a loosely typed value because the proxy hands back numbers, texts, a pair of
    // picture bytes and key, or null on a failure without text.
    struct Answer {
        bool called = false;
        fd::Value result;
        bool ok = false;
    };
    // The Answer is captured by reference and overwritten as a whole, so it must outlive the
    // request that fills it.
    IMRegisterProxy::RespBlock capture(Answer& answer) {
        return [&answer](const fd::Value& result, bool ok) { answer = {true, result, ok}; };
    }
    bool wait(Answer& answer) { return waitFor([&] { return answer.called; }); }

    // The login screen on the window, and the registration screen presented from it.
    IMRegisterViewController& openRegistration() {
        login_ = IMLoginViewController::create();
        window_->setRootViewController(login_);
        ui::drive::settle();
        ui::drive::tap(*login_->mainLoginView->registerBtn);
        ui::drive::advance(1);
        auto* screen = dynamic_cast<IMRegisterViewController*>(login_->presentedViewController());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Looks the view up again on each call, so it may be used only while the registration screen
    // is presented. After dismissal there is no controller to cast, which is why later checks go
    // through login_.
    IMRegisterView& form() {
        return *dynamic_cast<IMRegisterViewController*>(login_->presentedViewController())->registerView;
    }
    bool shows(const std::string& text) { return ui::drive::findByText(*window_, text) != nullptr; }
    // Returns copies and keeps the peer's order, so tests take back() as the latest request.
    // Calling back() needs at least one request at that path.
    std::vector<peer::RegistrationService::Received> receivedAt(const std::string& path) {
        std::vector<peer::RegistrationService::Received> out;
        for (auto& r : registration_.received())
            if (r.path == path) out.push_back(r);
        return out;
    }

    peer::RegistrationService registration_;
    std::shared_ptr<IMLoginViewController> login_;
};

// The results match splitting at semicolons and then at equals signs, with no trimming. A space
// before the name hides it, as in "other=1; PassportVerifyCode=zz9", while
// "PassportVerifyCode=a=b" yields just "a". A name without an equals sign gives no key.
TEST_F(RegistrationTest, PictureKeyIsReadFromTheCookieText) {
    struct Case {
        const char* header;
        std::optional<std::string> key;
    } cases[] = {
        {"PassportVerifyCode=ab12; Path=/", "ab12"},
        {"other=1;PassportVerifyCode=zz9;Path=/", "zz9"},
        {"other=1; PassportVerifyCode=zz9", std::nullopt},
        {"PassportVerifyCode", std::nullopt},
        {"PassportVerifyCode=a=b", "a"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IMRegisterProxy::parseImageKey(c.header), c.key) << c.header;
}

// A code of 0, as text or number, and a code of 96 both count as answered, and the code is passed
// on in the type it arrived in. Since 96 is reported with ok set, a caller must look at the result
// to learn that a picture code is wanted. Any other body here fails with its msg, or with null if
// it has none or is not an object.
TEST_F(RegistrationTest, SmsCodeRepliesAreReadByTheirCode) {
    IMRegisterProxy proxy;
    struct Case {
        const char* body;
        bool ok;
        fd::Value result;
    } cases[] = {
        {R"({"code":"0"})", true, "0"},
        {R"({"code":0})", true, 0},
        {R"({"code":96,"msg":"请输入图片验证码"})", true, 96},
        {R"({"msg":"太频繁"})", false, "太频繁"},
        {R"({"code":5})", false, fd::Value()},
        {R"([1,2])", false, fd::Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        http_.enqueue("POST", IMRegisterProxy::kSmsCodePath, peer::HttpReply::json(c.body));
        Answer answer;
        proxy.getRegisterCodeRespBlock("13800138000", capture(answer));
        ASSERT_TRUE(wait(answer));
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.result, c.result);
    }
    // Queued replies pass the service by, so the peer's own record is read.
    auto sent = http_.requestsTo(IMRegisterProxy::kSmsCodePath);
    ASSERT_FALSE(sent.empty());
    auto fields = sent[0].formPairs();
    EXPECT_EQ(keysOf(fields), (std::vector<std::string>{"imei", "mobile", "reg", "source"}));
    EXPECT_EQ(valueOf(fields, "imei"), fd::DeviceIdentifier::value());
    // The device id travels twice, as a form field and as a header of the same name.
    EXPECT_EQ(sent[0].header("imei"), fd::DeviceIdentifier::value());
}

// A plain request has four fields; a picture code with its key adds validatecode and vcodekey,
// making six. If either half is empty, neither is sent.
TEST_F(RegistrationTest, PictureCodeTravelsOnlyWithItsKey) {
    IMRegisterProxy proxy;
    for (auto [code, key, expectPicture] : {std::tuple{"x7kq", "", false}, {"", "k1", false}, {"x7kq", "k1", true}}) {
        Answer answer;
        proxy.getRegisterCodeImageCodeImageKeyRespBlock("13800138000", code, key, capture(answer));
        ASSERT_TRUE(wait(answer));
        // The answer has been waited for, so the latest recorded request is the one of this round.
        auto fields = receivedAt(IMRegisterProxy::kSmsCodePath).back().fields;
        EXPECT_EQ(fields.size(), expectPicture ? 6u : 4u);
        if (expectPicture) {
            EXPECT_EQ(valueOf(fields, "validatecode"), "x7kq");
            EXPECT_EQ(valueOf(fields, "vcodekey"), "k1");
        }
    }
}

TEST_F(RegistrationTest, EmptyInputFailsLaterWithoutTraffic) {
    IMRegisterProxy proxy;
    Answer code, reg;
    proxy.getRegisterCodeRespBlock("", capture(code));
    // Phone and password are filled and only the SMS code is empty, which is enough to stop the
    // request.
    proxy.registerAccountPasswordVcodeRespBlock("13800138000", "secret1", "", capture(reg));
    EXPECT_FALSE(code.called);  // never before the call returns
    EXPECT_FALSE(reg.called);
    // The failures are delivered from the main run loop, so it has to turn once before the
    // callbacks can be checked.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(code.called && !code.ok && code.result.is_null());
    EXPECT_TRUE(reg.called && !reg.ok && reg.result.is_null());
    EXPECT_TRUE(registration_.received().empty());
}

TEST_F(RegistrationTest, PictureReplyNeedsItsKeyCookie) {
    IMRegisterProxy proxy;
    // The second picture comes without a key. Its bytes arrive, but without the key a typed code
    // could not be sent along, so the whole answer counts as failed.
    registration_.setPictures({{"PNGBYTES", "key-1"}, {"PNGBYTES", ""}}, "x7kq");
    Answer first, second;
    proxy.getRegImageCode(capture(first));
    ASSERT_TRUE(wait(first));
    ASSERT_TRUE(first.ok);
    // On success the result is an array with the picture's bytes first and its key second;
    // "PNGBYTES" accounts for the 8 bytes.
    EXPECT_EQ(first.result[1], "key-1");
    EXPECT_EQ(first.result[0].get_binary().size(), 8u);
    proxy.getRegImageCode(capture(second));
    ASSERT_TRUE(wait(second));
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.result.is_null());
}

// Typing is cut at the field's limit: 12 digits leave 11 and 17 letters leave 16. The limit on
// length is therefore met while typing, and the table below covers what is too short, missing or
// malformed.
TEST_F(RegistrationTest, FormCapsLengthsAndChecksInput) {
    openRegistration();
    ui::drive::type(*form().phoneField, "138001380001");
    EXPECT_EQ(form().phoneField->text(), "13800138000");
    ui::drive::type(*form().pwdField, "abcdefghijklmnopq");
    EXPECT_EQ(form().pwdField->text(), "abcdefghijklmnop");

    // Each row spoils one field and keeps the others valid, so the hint can be traced to that
    // field. The phone rows cover a first digit other than 1 and a length of 10; the last row has
    // a password of 5 characters.
    struct Case {
        const char* phone;
        const char* code;
        const char* password;
        const char* hint;
    } cases[] = {
        {"", "1", "secret1", "手机号码不能为空"},
        {"23800138000", "1", "secret1", "请输入有效手机号码"},
        {"1380013800", "1", "secret1", "请输入有效手机号码"},
        {"13800138000", "", "secret1", "请填写短信中的验证码数字"},
        {"13800138000", "1", "", "密码不能为空"},
        {"13800138000", "1", "abcde", "请输入6-16个字符作为新密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        form().phoneField->setText(c.phone);
        form().vCodeField->setText(c.code);
        form().pwdField->setText(c.password);
        ui::drive::tap(*form().registerBtn);
        ui::drive::settle();
        EXPECT_TRUE(shows(c.hint));
        ui::drive::advance(3);
    }
    // No registration request was recorded, so all six refusals happened before anything was sent.
    EXPECT_TRUE(receivedAt(IMRegisterProxy::kRegisterPath).empty());
}

TEST_F(RegistrationTest, CodeCountdownRunsSixtySeconds) {
    openRegistration();
    ui::drive::type(*form().phoneField, "13800138000");
    ui::drive::tap(*form().getVCodeBtn);
    // The countdown starts after the code request is answered, not on the tap, hence the wait.
    ASSERT_TRUE(waitFor([&] { return form().isCountdowning(); }));
    EXPECT_EQ(form().timeHintLab->text(), "60秒以后\n重新获取");
    EXPECT_TRUE(form().getVCodeBtn->isHidden());
    EXPECT_TRUE(shows("获取验证码成功"));
    // 60 less 59 leaves 1, so the label is still up and the button still hidden. One more second
    // swaps them.
    ui::drive::advance(59);
    EXPECT_EQ(form().timeHintLab->text(), "1秒以后\n重新获取");
    EXPECT_TRUE(form().getVCodeBtn->isHidden());
    ui::drive::advance(1);
    EXPECT_FALSE(form().getVCodeBtn->isHidden());
    EXPECT_TRUE(form().timeHintLab->isHidden());
}

TEST_F(RegistrationTest, PictureCodeIsAskedWhenThePassportWantsOne) {
    auto& screen = openRegistration();
    registration_.setPictureRequired(true);
    // One picture answers the first demand and the other replaces it after a wrong code. The
    // differing keys let the test tell which picture is showing.
    registration_.setPictures({{"PNG-1", "k1"}, {"PNG-2", "k2"}}, "x7kq");
    ui::drive::type(*form().phoneField, "13800138000");
    ui::drive::tap(*form().getVCodeBtn);
    // Existence is asked first, so the panel is touched only once the screen has one.
    ASSERT_TRUE(waitFor([&] { return screen.hasImageCheckView() && !screen.imageCheckView().isHidden(); }));
    auto& panel = screen.imageCheckView();
    EXPECT_EQ(panel.imageKey, "k1");
    EXPECT_TRUE(panel.codeField->text().empty());
    // A wrong code: a new picture and an empty field.
    ui::drive::type(*panel.codeField, "nope");
    ui::drive::tap(*panel.okeyBtn);
    ASSERT_TRUE(waitFor([&] { return panel.imageKey == "k2" && !panel.isHidden(); }));
    EXPECT_TRUE(panel.codeField->text().empty());
    // An empty field is refused at once.
    ui::drive::tap(*panel.okeyBtn);
    ui::drive::settle();
    EXPECT_TRUE(shows("请输入图片中的验证字符"));
    ui::drive::advance(3);
    ui::drive::type(*panel.codeField, "x7kq");
    ui::drive::tap(*panel.okeyBtn);
    ASSERT_TRUE(waitFor([&] { return form().isCountdowning(); }));
    EXPECT_TRUE(panel.isHidden());
    // The accepted request carried the key of the second picture, so the replaced key was not sent
    // again.
    EXPECT_EQ(valueOf(receivedAt(IMRegisterProxy::kSmsCodePath).back().fields, "vcodekey"), "k2");
}

TEST_F(RegistrationTest, RegisteredUserLandsLoggedIn) {
    // The account and messaging peers must know the user beforehand, because a successful
    // registration goes straight on to log in with the same phone and password.
    service_.addAccount({"13800138000", "secret1", kUid, "新用户"});
    messaging_.setLoginUser(kUid, "13800138000");
    openRegistration();
    ui::drive::type(*form().phoneField, "13800138000");
    ui::drive::type(*form().vCodeField, "246810");
    ui::drive::type(*form().pwdField, "secret1");
    ui::Renderer::saveScreenshotIfRequested(*window_, "registration");
    ui::drive::tap(*form().registerBtn);
    ASSERT_TRUE(waitFor([&] { return shows("恭喜！注册成功"); }));
    ASSERT_EQ(registration_.registered().size(), 1u);
    EXPECT_EQ(registration_.registered()[0].password, "secret1");
    EXPECT_NE(login_->presentedViewController(), nullptr);
    ui::drive::advance(1.5);
    EXPECT_NE(login_->presentedViewController(), nullptr);  // the hint still shows
    // Together with the 1.5 seconds before, 3.5 have passed since the success hint was seen. The
    // screen is expected to leave between those two points, not at the moment of success.
    ui::drive::advance(2);
    EXPECT_EQ(login_->presentedViewController(), nullptr);
    EXPECT_EQ(login_->mainLoginView->accountField->text(), "13800138000");
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
}

// A server text is shown as it is, except for the literal texts "NULL" and "(null)", which give
// way to the fixed message. The form stays filled after a refusal, so the user can try again.
TEST_F(RegistrationTest, RefusalShowsTheServerTextOrTheFixedOne) {
    openRegistration();
    for (auto [msg, shown] : {std::pair{"该手机号已注册", "该手机号已注册"}, {"NULL", "注册失败，请稍后再试"},
                              {"(null)", "注册失败，请稍后再试"}}) {
        registration_.setRegisterRefusal(7, msg);
        form().phoneField->setText("13800138000");
        form().vCodeField->setText("246810");
        form().pwdField->setText("secret1");
        ui::drive::tap(*form().registerBtn);
        // The structured binding is copied into the lambda by an init-capture, since C++17 does
        // not let a lambda capture a structured binding itself.
        ASSERT_TRUE(waitFor([&, shown = shown] { return shows(shown); }));
        EXPECT_EQ(form().phoneField->text(), "13800138000");
        ui::drive::advance(3);
    }
}

TEST_F(RegistrationTest, PictureDialogKeepsItsBoxAboveTheKeyboard) {
    auto& screen = openRegistration();
    auto& panel = screen.imageCheckView();
    panel.show();
    ui::drive::settle();
    // Taken before the field gets focus, so it is the position the box has to return to.
    const auto rest = panel.restingBoxFrame();
    ui::drive::tap(*panel.codeField);
    ui::drive::advance(1);
    // The box's bottom edge must meet the keyboard's top edge, which lies at the window's height
    // less the keyboard's height.
    EXPECT_DOUBLE_EQ(panel.box().frame().maxY(), ui::drive::keyWindow()->bounds().height() - ui::Keyboard::shared().height());
    panel.codeField->resignFirstResponder();
    ui::drive::advance(1);
    EXPECT_EQ(panel.box().frame(), rest);
}

TEST_F(RegistrationTest, ANamedPhoneIsAskedForTheDrawnPictureCodeAndNoOtherIs) {
    IMRegisterProxy proxy;
    int drawn = 0;
    registration_.requirePictureFor("13900000096");
    // The counter goes into the picture's text, so a second drawing would show up as "PNG-2".
    registration_.setDrawnPicture([&drawn] { return "PNG-" + std::to_string(++drawn); }, "drawn-key", "k9p2");
    // Without a code the plain request is made, otherwise the one with picture code and key.
    // EXPECT_TRUE is used because the ASSERT macros return without a value, which a lambda
    // returning a result does not allow.
    auto sms = [&](const std::string& phone, const std::string& code = "", const std::string& key = "") {
        Answer answer;
        if (code.empty()) proxy.getRegisterCodeRespBlock(phone, capture(answer));
        else proxy.getRegisterCodeImageCodeImageKeyRespBlock(phone, code, key, capture(answer));
        EXPECT_TRUE(wait(answer));
        return answer.result;
    };
    EXPECT_EQ(sms("13800138000"), 0);  // another phone gets its code at once
    EXPECT_EQ(sms("13900000096"), 96);
    // The picture is drawn once, at its first request, and keeps its key.
    for (int i = 0; i < 2; ++i) {
        Answer picture;
        proxy.getRegImageCode(capture(picture));
        ASSERT_TRUE(wait(picture));
        ASSERT_TRUE(picture.ok);
        const auto& bytes = picture.result[0].get_binary();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PNG-1");
        EXPECT_EQ(picture.result[1], "drawn-key");
    }
    EXPECT_EQ(drawn, 1);
    // A wrong code brings the demand for a picture again but does not use up the key: the right
    // code with the same key is accepted next.
    EXPECT_EQ(sms("13900000096", "wrong", "drawn-key"), 96);
    EXPECT_EQ(sms("13900000096", "k9p2", "drawn-key"), 0);
}

// The passport registers a phone of 11 digits beginning with 1 with a password of 6 to 16
// characters; any other registration is refused with the passport's text and keeps nothing, and
// past its bound of phones a registration is refused too.
TEST_F(RegistrationTest, RegistrationsOfTheWrongLengthKeepNothing) {
    IMRegisterProxy proxy;
    auto registerAs = [&](const std::string& phone, const std::string& password) {
        Answer answer;
        proxy.registerAccountPasswordVcodeRespBlock(phone, password, "246810", capture(answer));
        EXPECT_TRUE(wait(answer));
        return answer;
    };
    // Lengths count characters, not bytes. "密码123" takes 9 bytes in UTF-8, which would lie within
    // 6 to 16, but it has only 5 characters and is refused. The first phone is 4 shifted left by
    // 20 bits, or 4194304 characters.
    const struct {
        const char* what;
        std::string phone, password;
        const char* refusal;
    } cases[] = {
        {"a phone of 4 MiB", std::string(size_t(4) << 20, '1'), "secret1", "用户名格式有误"},
        {"a phone of 12 digits", "138001380001", "secret1", "用户名格式有误"},
        {"a phone with a letter", "1380013800a", "secret1", "用户名格式有误"},
        {"a phone beginning with 2", "23800138000", "secret1", "用户名格式有误"},
        {"a password of 17 characters", "13800138000", std::string(17, 'p'), "密码格式有误"},
        {"a password of 5 characters", "13800138000", "密码123", "密码格式有误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = registerAs(c.phone, c.password);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.result, fd::Value(c.refusal));
    }
    // Refused registrations appear neither among the registered users nor in the log of received
    // requests, so neither grows with bad input.
    EXPECT_TRUE(registration_.registered().empty());
    EXPECT_TRUE(registration_.received().empty());

    // With room for one phone, the first registration fits and the second is refused although its
    // input is valid; the text differs from those for malformed input. The accepted password has
    // 16 characters in 48 bytes, the upper limit when counted in characters.
    registration_.setMaxRegistered(1);
    EXPECT_TRUE(registerAs("13800138000", "十六个字符的密码也可以注册吧好的").ok);
    const Answer full = registerAs("13800138001", "secret1");
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.result, fd::Value("请稍后再试"));
    ASSERT_EQ(registration_.registered().size(), 1u);
    EXPECT_EQ(registration_.registered()[0].password, "十六个字符的密码也可以注册吧好的");
    EXPECT_EQ(registration_.received().size(), 1u);
}
