/*
 * Drives the card that binds or checks a phone number after a job posting was refused, from the
 * refusal to the parameters the posting screen gets. A JobPublishFailedModel goes to the manager,
 * the manager shows the card, the card asks the peers for a code, and a press on publish hands a
 * dictionary to the screen. Peer replies are awaited with waitFor, while countdowns and messages
 * are moved on with ui::drive::advance.
 */
#include "AccountFixture.h"

#include "account/binding/JobMonkeyKingImageCodeView.h"
#include "account/binding/JobMonkeyKingManager.h"
#include "account/binding/JobMonkeyKingProxy.h"
#include "account/binding/JobMonkeyKingView.h"
#include "account/register/IMRegisterProxy.h"
#include "net/ServiceHosts.h"
#include "net/HttpTransport.h"
#include "peers/http/accounts/BindingService.h"
#include "peers/http/server/TestCertificates.h"
#include "render/Renderer.h"
#include "storage/models/JobPublishFailedModel.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "ui/Window.h"

namespace {

// The posting screen's part: it takes the card's parameters.
class PostingScreen : public IMBaseViewController {
public:
    std::vector<fd::Value> confirmed;
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override { confirmed.push_back(dict); }
};

}  // namespace

// Runs two peers for one BindingService: http_ takes the number check and the captcha, secure_
// takes the passport requests over TLS. The hosts and the CA file are settings shared by the
// process, so SetUp points them at the peers and TearDown restores the CA file. Requests to both
// peers are collected in binding_, so an empty received() means that neither was asked.
class PhoneBindingTest : public AccountTest {
protected:
    static constexpr const char* kPhone = "13612345678";
    void SetUp() override {
        AccountTest::SetUp();
        certs_ = peer::TestCertificates::create((home_ / "tls").string());
        ASSERT_TRUE(certs_);
        peer::HttpPeer::Options options;
        options.tls = true;
        options.certFile = certs_->certFile;
        options.keyFile = certs_->keyFile;
        secure_ = std::make_unique<peer::HttpPeer>(options);
        ASSERT_GT(secure_->start(), 0);
        // Saved before it is replaced, because the client accepts the new certificate of secure_
        // only with the CA file set here.
        previousCa_ = HttpTransport::shared().caFile();
        HttpTransport::shared().setCAFile(certs_->caFile);
        binding_.installChecks(http_);
        binding_.installPassport(*secure_);
        AccountSettings::shared().setPhoneCheckHost(http_.baseUrl());
        AccountSettings::shared().setCaptchaHost(http_.baseUrl());
        AccountSettings::shared().setSecurePassportHost(secure_->baseUrl());
        screen_ = std::make_shared<PostingScreen>();
        nav_ = std::make_shared<ui::NavigationController>(screen_);
        window_->setRootViewController(nav_);
        ui::drive::settle();
        manager_ = std::make_shared<JobMonkeyKingManager>();
    }
    void TearDown() override {
        manager_.reset();
        screen_.reset();
        nav_.reset();
        // binding_ is declared after secure_ and so is destroyed before it; the peer has to stop
        // here, while the service it answers from still exists.
        secure_->stop();
        HttpTransport::shared().setCAFile(previousCa_);
        AccountTest::TearDown();
    }
    // The code picks the path: 1 binds the number, 3 checks it, 2 and 4 call it unusable. A null
    // phone leaves gokuphone unset, which makes even code 1 unusable.
    JobPublishFailedModel refusal(const char* code, const char* phone = kPhone) {
        JobPublishFailedModel model;
        model.gokucode = code;
        if (phone) model.gokuphone = phone;
        model.gokudispcityid = "1";
        return model;
    }
    void refuse(JobPublishFailedModel model) {
        model_ = std::move(model);
        manager_->jobPublishFailManagerResultMsgController(model_, "", screen_);
        ui::drive::advance(0.7);
    }
    // Valid only while a card is up: after a dismissal jobMonkeyView is null and must not be read
    // through.
    JobMonkeyKingView& card() { return *manager_->jobMonkeyView; }
    bool shows(const std::string& text) { return ui::drive::findByText(*window_, text) != nullptr; }
    std::vector<peer::BindingService::Received> receivedAt(const std::string& path) {
        std::vector<peer::BindingService::Received> out;
        for (auto& r : binding_.received())
            if (r.path == path) out.push_back(r);
        return out;
    }

    std::optional<peer::TestCertificates> certs_;
    std::unique_ptr<peer::HttpPeer> secure_;
    std::string previousCa_;
    peer::BindingService binding_;
    std::shared_ptr<PostingScreen> screen_;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<JobMonkeyKingManager> manager_;
    JobPublishFailedModel model_;
};

TEST_F(PhoneBindingTest, RequestsCarryTheirFields) {
    JobMonkeyKingProxy proxy;
    for (bool altered : {false, true}) {
        bool done = false, ok = false;
        proxy.reqCaptchaCheckPhoneDispcityidIsAlteredReqBlock(kPhone, "1", altered, [&](const fd::Value&, bool s) {
            done = true, ok = s;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_TRUE(ok);  // a reply whose errorCode reads 0
        // isadd is the reverse of the flag: an altered number sends 0, an unaltered one 1.
        EXPECT_EQ(valueOf(receivedAt("/repo/checkphoneV2").back().fields, "isadd"), altered ? "0" : "1");
    }
    const std::string rsa = JobRSAForMonkeyKing().encryptTelphone(kPhone);
    EXPECT_EQ(rsa.size(), 256u);
    // Two encryptions of one number differ, so the binding test can compare only the length of
    // rsamobile.
    EXPECT_NE(rsa, JobRSAForMonkeyKing().encryptTelphone(kPhone));
    bool done = false;
    // An answer without its picture key is not sent: validcode reads empty although abcd was
    // passed.
    proxy.reqPassportGetCodeWithTelphoneValidcodeVcodekeyReqBolck(rsa, std::string("abcd"), std::nullopt,
                                                                  [&](const fd::Value&, bool) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    auto fields = receivedAt("/mobile/getcode").back().fields;
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(valueOf(fields, "validcode"), "");
}

TEST_F(PhoneBindingTest, BindingCardSendsItsParametersToThePostingScreen) {
    refuse(refusal("1"));
    // The countdown takes the place of the request button once a code has been sent, so its
    // appearance marks the end of the requests started by refuse().
    ASSERT_TRUE(waitFor([&] { return !card().countdownLabel->isHidden(); }));
    EXPECT_EQ(card().frame(), (ui::Rect{21, 100, 278, 185}));
    EXPECT_EQ(card().titleLabel->text(), "绑定手机，提升发布通过率");
    EXPECT_EQ(card().countdownLabel->text(), "59s 重发");
    EXPECT_TRUE(card().getCodeBtn->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*window_, "binding-card");
    ui::drive::type(*card().codeField, "4321");
    ui::drive::tap(*card().publishBtn);
    ASSERT_EQ(screen_->confirmed.size(), 1u);
    // bdimage is 0 because no picture code was needed; the next test gets 1 after solving one.
    const auto& dict = screen_->confirmed[0];
    EXPECT_EQ(dict["phone"], kPhone);
    EXPECT_EQ(dict["bdsource"], "kestrow-ios");
    EXPECT_EQ(dict["bdmobilecode"], "4321");
    EXPECT_EQ(dict["bdpinlet"], peer::BindingService::kPinlet);
    EXPECT_EQ(dict["bdimage"], "0");
    EXPECT_EQ(dict["rsamobile"].get<std::string>().size(), 256u);
    // The label started at 59 seconds: after 58 the button must still be hidden, and one more
    // brings it back.
    ui::drive::advance(58);
    EXPECT_TRUE(card().getCodeBtn->isHidden());
    ui::drive::advance(1);
    EXPECT_FALSE(card().getCodeBtn->isHidden());
    // After a successful publish the posting screen closes the card.
    manager_->jobMonkeyKingViewDismiss();
    EXPECT_EQ(manager_->jobMonkeyView, nullptr);
    EXPECT_FALSE(shows("绑定手机，提升发布通过率"));
}

TEST_F(PhoneBindingTest, PictureCodeComesFirstWhenThePassportAsks) {
    binding_.setPassportMode(peer::BindingService::PassportMode::PictureFirst);
    refuse(refusal("1"));
    ASSERT_TRUE(waitFor([&] { return card().mkImageCodeView != nullptr; }));
    // A second owner keeps the view alive after the card drops it, so its superview can still be
    // checked.
    auto picture = card().mkImageCodeView;
    // The reply is no picture, so the placeholder shows once it has come.
    ASSERT_TRUE(waitFor([&] { return IMUIUtility::loadingView() == nullptr && !receivedAt("/validcode/get").empty(); }));
    EXPECT_EQ(valueOf(receivedAt("/validcode/get")[0].fields, "vcodekey"), peer::BindingService::kPictureKey);
    ui::drive::advance(3);
    // A wrong answer leaves the picture up with a message; the right one makes the card drop it
    // and takes it out of its superview.
    picture->textImageCode->setText("nope");
    ASSERT_TRUE(ui::drive::tap(*picture->confirmBtn));
    ASSERT_TRUE(waitFor([&] { return picture->feedbackLabel->text() == "验证码错误"; }));
    picture->textImageCode->setText(peer::BindingService::kPictureAnswer);
    ui::drive::tap(*picture->confirmBtn);
    ASSERT_TRUE(waitFor([&] { return card().mkImageCodeView == nullptr; }));
    EXPECT_EQ(picture->superview(), nullptr);
    card().codeField->setText("1111");
    ui::drive::tap(*card().publishBtn);
    ASSERT_EQ(screen_->confirmed.size(), 1u);
    EXPECT_EQ(screen_->confirmed[0]["bdimage"], "1");
}

TEST_F(PhoneBindingTest, ValidationCardChecksThenSendsACaptcha) {
    // With -2 the check does not accept the number as it is, so a captcha is sent, and the screen
    // gets its id, the typed input and the key.
    binding_.setCheckErrorCode(-2);
    refuse(refusal("3"));
    ASSERT_TRUE(waitFor([&] { return !card().countdownLabel->isHidden(); }));
    EXPECT_EQ(card().titleLabel->text(), "需要验证发布电话");
    card().codeField->setText("9876");
    ui::drive::tap(*card().publishBtn);
    ASSERT_EQ(screen_->confirmed.size(), 1u);
    EXPECT_EQ(screen_->confirmed[0], (fd::Value{{"phone", kPhone},
                                                {"captcha_type", "2"},
                                                {"captcha_responseid", "cid-1"},
                                                {"captcha_input", "9876"},
                                                {"captcha_encryptedKey", peer::BindingService::kEncryptedKey}}));
    // An accepted number only asks for a confirmation.
    binding_.setCheckErrorCode(0);
    refuse(refusal("3"));
    ASSERT_TRUE(waitFor([&] { return shows("当前手机号与绑定手机号一致，可直接发布噢"); }));
    ASSERT_TRUE(ui::drive::tapAlertButton("确认"));
    ui::drive::advance(1);
    ASSERT_EQ(screen_->confirmed.size(), 2u);
    EXPECT_EQ(screen_->confirmed[1], (fd::Value{{"phone", kPhone}}));
}

TEST_F(PhoneBindingTest, UnusableNumbersAndResultCodesAskNothingOfTheServer) {
    for (const char* code : {"2", "4"}) {
        refuse(refusal(code));
        EXPECT_TRUE(shows("您的联系电话无法进行绑定或发布，请更换"));
        // The same text is looked for again, so the earlier message has to be gone before the next
        // round.
        ui::drive::advance(3);
    }
    refuse(refusal("1", nullptr));  // usable but no number: as 2
    EXPECT_TRUE(shows("您的联系电话无法进行绑定或发布，请更换"));
    ui::drive::advance(3);
    EXPECT_TRUE(binding_.received().empty());

    for (const char* typed : {"12345678901", "1361234567", "136123456789"}) {
        card().textTelNumber->setText(typed);
        ui::drive::tap(*card().getCodeBtn);
        ui::drive::settle();
        EXPECT_TRUE(shows("请输入正确的手机号")) << typed;
        ui::drive::advance(3);
    }
    // No code has been requested for this card, so a typed one counts as lapsed and publish sends
    // nothing.
    card().codeField->setText("1");
    ui::drive::tap(*card().publishBtn);
    ui::drive::settle();
    EXPECT_TRUE(shows("当前验证码失效，请重新获取"));
    ui::drive::advance(3);
    EXPECT_TRUE(binding_.received().empty());

    // A binding result decides alone: 529 goes into the card's feedback line, others alert.
    auto model = refusal("1");
    model.gokubdcode = "529";
    model.gokubdmsg = "验证码已过期";
    // refuse() takes its model by value, so this copy can be changed and used again for the next
    // code.
    refuse(model);
    EXPECT_EQ(card().feedbackLabel->text(), "验证码已过期");
    model.gokubdcode = "531";
    model.gokubdmsg = "绑定失败";
    refuse(model);
    EXPECT_TRUE(shows("绑定失败"));
    // Code 1 alone would ask for a code at once, as in the binding test; the binding result has to
    // prevent that.
    EXPECT_TRUE(binding_.received().empty());
}

TEST_F(PhoneBindingTest, ServiceAddressesAreSettingsAndThePassportOnesStayHttps) {
    AccountSettings::shared().resetForTesting();
    ServiceHosts::shared().setPassportHost("http://passport.example.com:8080");
    // Without a setting of its own the address follows the passport host: the scheme becomes https
    // and the port stays 8080.
    EXPECT_EQ(AccountSettings::shared().securePassportHost(), "https://passport.example.com:8080");
    EXPECT_EQ(AccountSettings::shared().phoneCheckHost().rfind("http://", 0), 0u);
    std::string error;
    // readSettings returns the parsed values and apply() puts them to use. The slash at the end of
    // the first address is dropped on the way.
    auto read = AccountSettings::readSettings(
        fd::Value{{"phone_check_api", "https://check.example.com/"}, {"captcha_api", "http://captcha.example.com"},
                  {"passport_secure", "https://secure.example.com"}},
        error);
    ASSERT_TRUE(read);
    AccountSettings::shared().apply(*read);
    EXPECT_EQ(AccountSettings::shared().phoneCheckHost(), "https://check.example.com");
    EXPECT_EQ(AccountSettings::shared().captchaHost(), "http://captcha.example.com");
    EXPECT_EQ(AccountSettings::shared().securePassportHost(), "https://secure.example.com");
    EXPECT_FALSE(AccountSettings::readSettings(fd::Value{{"captcha_api", "ftp://x"}}, error));
    EXPECT_EQ(error, "\"captcha_api\" must be an http:// or https:// address with a host (and a port of 0 to 65535, if any)");
    EXPECT_FALSE(AccountSettings::readSettings(fd::Value{{"phone_check_api", "http://check.example.com:99999"}}, error));
}

TEST_F(PhoneBindingTest, APlainHttpPassportBindingAddressIsRefused) {
    AccountSettings::shared().resetForTesting();
    std::string error;
    // The other two addresses may be plain http, this one may not; refusing it leaves an https
    // address in use.
    EXPECT_FALSE(AccountSettings::readSettings(fd::Value{{"passport_secure", "http://secure.example.com"}}, error));
    EXPECT_EQ(error, "\"passport_secure\" must be an https:// address");
    EXPECT_EQ(AccountSettings::shared().securePassportHost().rfind("https://", 0), 0u);
}

// An https peer whose certificate the client does not trust gets nothing: the binding's passport
// request and a registration request to an https passport address both fail.
TEST_F(PhoneBindingTest, AnUntrustedHttpsPeerIsRefused) {
    // Puts back the CA file from before SetUp, which does not vouch for the certificate of
    // secure_.
    HttpTransport::shared().setCAFile(previousCa_);
    JobMonkeyKingProxy proxy;
    // ok starts as true, so the false checked below must come from the block.
    bool done = false, ok = true;
    fd::Value result;
    proxy.reqPassportGetCodeWithTelphoneReqBlock(JobRSAForMonkeyKing().encryptTelphone(kPhone),
                                                 [&](const fd::Value& r, bool s) { done = true, ok = s, result = r; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(result, fd::Value(JobMonkeyKingProxy::kNetworkText));
    // Registration takes its address from ServiceHosts, not from the secure passport setting, so
    // it has to be pointed at the peer separately.
    ServiceHosts::shared().setPassportHost(secure_->baseUrl());
    done = false, ok = true;
    IMRegisterProxy().getRegisterCodeRespBlock(kPhone, [&](const fd::Value&, bool s) { done = true, ok = s; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(ok);
    // Both attempts end before a request gets through, so the service behind the peer has seen
    // nothing.
    EXPECT_TRUE(binding_.received().empty());
}
