/*
 * Builds the world the payment screen tests run in and tears it down again. SetUp gives each test
 * an empty home folder, starts one TLS and one plain HTTP server, installs a local pay centre on
 * them and points the process-wide address table, transport and cipher at it before the payment
 * service gets its app id, delegate and host screen. Tests then open a screen with an order, pump
 * the run loop until the centre has recorded enough requests, and compare those records with the
 * visible texts and with what `host_` collected. Much of this state is shared by the process, so
 * TearDown undoes it in an order that lets running requests end before the servers stop.
 */
#include "PayScreenFixture.h"
#include "apps/tessel/LocalPeers.h"
#include "shell/state/ServiceAddresses.h"

#include "net/HttpTransport.h"
#include "foundation/Clock.h"
#include "payment/net/PayQvCentre.h"
#include "render/Renderer.h"
#include "ui/View.h"

#include <strings.h>
#include <unistd.h>

void PayScreenTest::SetUp() {
    static int counter = 0;
    window_ = ui::drive::resetForTesting();
    // The process id keeps parallel test processes apart and the counter keeps tests within one
    // process apart, so no test finds another's files.
    home_ = std::filesystem::temp_directory_path() /
            ("tessel-payscreen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    fd::AppFolders::shared().setHome(home_.string());
    fd::UserDefaults::standard().reload();
    fd::WeChatKit::shared().reset();
    fd::AlipayKit::shared().reset();

    certs_ = peer::TestCertificates::create((home_ / "tls").string());
    // A fatal assertion is needed here, because the next line dereferences `certs_`.
    ASSERT_TRUE(certs_);
    secure_ = std::make_unique<peer::HttpPeer>(certs_->tlsOptions());
    plain_ = std::make_unique<peer::HttpPeer>();
    ASSERT_GT(secure_->start(), 0);
    ASSERT_GT(plain_->start(), 0);
    peer::PayCentreService::Options options;
    options.key = kKey;
    options.iv = kIv;
    options.weChatAppId = kWeChatId;
    // The address is read now, so `plain_` has to be started before the options are filled.
    options.pagesBase = plain_->baseUrl();
    // An account other than `kUid` gets an empty ticket; `kCookie` carries the same ticket text as
    // `kTicket`.
    options.ticketOf = [](uint64_t uid) { return uid == kUid ? std::string(kTicket) : std::string(); };
    centre_ = std::make_unique<peer::PayCentreService>(options);
    centre_->install(*secure_);
    centre_->installPages(*plain_);
    // WeChat's and Alipay's servers tell the pay centre of a payment paid, as in tessel.
    tessel::LocalPeers::connectPaymentKits(*centre_);
    // Saved before it is replaced: TearDown puts it back, and one test does so early to make the
    // centre's certificate untrusted.
    previousCa_ = HttpTransport::shared().caFile();
    HttpTransport::shared().setCAFile(certs_->caFile);
    ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, secure_->baseUrl());
    ServiceAddresses::shared().set(ServiceAddresses::kPayCentreHttp, plain_->baseUrl());
    // Must be the same key and iv as in the centre's options above, or the centre could not
    // decipher what the client sends.
    payqv::PayQvCentre::setCipher(kKey, kIv);

    auto& service = payqv::PayQv::payQvDefaultService();
    service.reset();
    payqv::PayQv::payQvDefaultServiceWithWXAppId(std::string(kWeChatId));
    service.initAliAppURLScheme(std::string("TessJobPayQvSDK"));
    host_ = std::make_shared<PayScreenHost>();
    service.setDelegate(host_);
    hostScreen_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(hostScreen_);
    ui::drive::settle();
}

void PayScreenTest::TearDown() {
    payqv::PayQv::payQvDefaultService().reset();
    hostScreen_.reset();
    window_.reset();
    ui::drive::resetForTesting();
    // The servers are still up here, so requests in flight can finish; the wait gives up after 10
    // seconds. Stopping the servers first would cut those requests off.
    fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 10);
    HttpTransport::shared().setCAFile(previousCa_);
    secure_->stop();
    plain_->stop();
    fd::WeChatKit::shared().reset();
    fd::AlipayKit::shared().reset();
    // The cipher is static, so the defaults have to return or later tests in the process would
    // keep this fixture's key.
    payqv::PayQvCentre::setCipher(payqv::PayQvCentre::kDefaultKeyText, payqv::PayQvCentre::kDefaultIv);
    fd::setClock(nullptr);
    std::filesystem::remove_all(home_);
}

// The buyer is the account named in the cookie. Only the amount varies, so a test works out the
// rest from its balance: 25.00 against a balance of 10 leaves 15.00 to pay.
std::shared_ptr<payqv::PayQvOrder> PayScreenTest::paymentOrder(const std::string& money) {
    auto order = std::make_shared<payqv::PayQvOrder>();
    order->cookie = kCookie;
    order->buyAccountId = std::to_string(kUid);
    order->payfrom = "10";
    order->merId = "M100";
    order->sign = "S1";
    order->orderId = "O-2024-1";
    order->orderMoney = money;
    order->starttime = "2024-01-01 10:00:00";
    order->endtime = "2024-01-02 10:00:00";
    order->productName = "职位置顶 7天";
    order->productDesc = "置顶推广";
    order->notifyUrl = "https://notify.example/back";
    order->titleFont = ui::Font::systemFont(17);
    order->titleColor = ui::Color::rgba(0x1b / 255.0, 0x1b / 255.0, 0x1b / 255.0);
    return order;
}

std::shared_ptr<payqv::PayQvRechargeOrder> PayScreenTest::rechargeOrder(int type) {
    auto order = std::make_shared<payqv::PayQvRechargeOrder>();
    order->cookie = kCookie;
    order->buyAccountId = std::to_string(kUid);
    order->payfrom = "10";
    order->productName = "推广余额充值";
    order->productDesc = "充值";
    order->rechargeType = type;
    order->titleFont = ui::Font::systemFont(17);
    order->titleColor = ui::Color::rgba(0x1b / 255.0, 0x1b / 255.0, 0x1b / 255.0);
    return order;
}

void PayScreenTest::closeOpenScreen() {
    if (hostScreen_->presentedViewController()) {
        payqv::PayQv::payQvDefaultService().closePaymentViewController();
        settle();
    }
    // Cleared after the close has settled, so the report of that close goes too and a test that
    // opens several screens counts from zero each time. `appeared` is not reset.
    host_->callbacks.clear();
    host_->gone.clear();
}

void PayScreenTest::openPayment(std::shared_ptr<payqv::PayQvOrder> order) {
    closeOpenScreen();
    payqv::PayQv::payQvDefaultService().payQv(std::move(order), hostScreen_, [this](const payqv::PayQvResult& r) {
        host_->callbacks.push_back(r);
    });
    settle();
}

void PayScreenTest::openRecharge(std::shared_ptr<payqv::PayQvRechargeOrder> order) {
    closeOpenScreen();
    payqv::PayQv::payQvDefaultService().payQvRecharge(std::move(order), hostScreen_,
                                                       [this](const payqv::PayQvResult& r) {
                                                           host_->callbacks.push_back(r);
                                                       });
    settle();
}

bool PayScreenTest::waitFor(const std::function<bool()>& cond, double realSeconds) {
    // The result is the condition as it stood before settling. Settling also happens after a
    // timeout.
    const bool ok = fd::RunLoop::main().runUntil(cond, realSeconds);
    settle();
    return ok;
}

bool PayScreenTest::waitForRequests(size_t count) {
    return waitFor([&] {
        // The count covers every request since SetUp, not just new ones, so a test that opens a
        // second screen adds to the earlier number. The second condition holds the wait until the
        // replies are in as well.
        return centre_->records().size() >= count && HttpTransport::shared().runningCount() == 0;
    });
}

bool PayScreenTest::shows(const std::string& text) const {
    // Alerts are searched separately from the window's views, and their title or message must
    // equal the text exactly.
    for (auto* v : ui::drive::findAllByText(*window_, text))
        if (ui::drive::isVisible(*v)) return true;
    for (auto* alert : ui::AlertView::visibleAlerts())
        if (alert->message() == text || alert->title() == text) return true;
    return false;
}

bool PayScreenTest::tapText(const std::string& text) {
    for (auto* v : ui::drive::findAllByText(*window_, text))
        if (ui::drive::isVisible(*v)) return ui::drive::tap(*v);
    return false;
}

bool PayScreenTest::tapLabel(const std::string& label) {
    auto* v = ui::drive::findByAccessibilityLabel(*window_, label);
    // Visibility is not checked here, unlike in `tapText`.
    return v && ui::drive::tap(*v);
}

std::string PayScreenTest::alertMessage() const {
    auto alerts = ui::AlertView::visibleAlerts();
    // With several alerts up, the last in the list is the one read.
    return alerts.empty() ? "" : alerts.back()->message();
}

std::string PayScreenTest::alertTitle() const {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? "" : alerts.back()->title();
}

std::vector<std::string> PayScreenTest::paths() const {
    std::vector<std::string> out;
    for (auto& r : centre_->records()) out.push_back(r.path);
    return out;
}

std::string PayScreenTest::formValue(const peer::PayCentreService::Record& record, const std::string& key) {
    for (auto& [k, v] : record.form)
        if (k == key) return v;
    // Tells a key that was not sent from one sent empty: an expectation of "" for `channelId` also
    // proves that the key is there. For a repeated key the first value wins.
    return "<absent>";
}

std::vector<std::string> PayScreenTest::formKeys(const peer::PayCentreService::Record& record) {
    std::vector<std::string> keys;
    for (auto& [k, v] : record.form) keys.push_back(k);
    return keys;
}

std::string PayScreenTest::header(const peer::PayCentreService::Record& record, const std::string& name) {
    for (auto& [k, v] : record.headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
}

void PayScreenTest::screenshot(const std::string& name) {
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window_, name);
}
