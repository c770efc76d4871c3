/*
 * Drives the resume download from start to finish against a local HTTP peer. A test queues the
 * server's replies, starts a view on a screen, lets time and requests run, and then taps the
 * dialogs as a person would. The outcome is read from three sides: the requests the peer recorded,
 * what the key window shows, and what the view reported to its delegate. A reply has to be queued
 * before the step that sends its request. Recorded requests and delegate counts add up through a
 * test, so later expectations build on earlier steps.
 */
#include "RecruitingFixture.h"
#include "tests/support/Nowhere.h"
#include "HubReplies.h"
#include "tests/support/PairValue.h"

#include "net/ServiceHosts.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "resumes/download/JobResumeAuthcodeView.h"
#include "resumes/download/JobResumeDownloadView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/net/JobRequestKey.h"
#include "services/DeviceIdentifier.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {
// The two steps of a download. The first path is asked when a view starts; the second follows once
// the person agrees in the dialog, and again whenever a verification code is entered.
constexpr const char* kConfirm = "/doduzor/forwarding/downloadconfirm1";
constexpr const char* kDownload = "/doduzor/downloadresumewithcheck";

// Hashes the bytes with OpenSSL and spells the digest out, so the expected request key is worked
// out apart from the code under test.
std::string lowerMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    // Room for two digits and the closing zero. "%02x" keeps a leading zero, so the byte 0x0a
    // becomes "0a" and the 16 bytes of an MD5 give 32 characters.
    char hex[3];
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

// A reply of the request base's first envelope: respData holding the JSON text.
std::string formField(const peer::HttpExchange& e, const std::string& key) {
    // A field that was not sent reads as "<absent>", which keeps it apart from one sent empty.
    return pairValue(e.formPairs(), key, "<absent>");
}

// Records what the view tells its delegate. One object serves the whole test, so reports from
// several views gather here in the order they came.
struct Heard : JobResumeDownloadDelegate {
    std::vector<fd::Value> backs;
    int buyPages = 0;
    JobBuyResumeMdObj buy;
    fd::Value buyUrl;
    void resumeDownloadSuccessBack(const fd::Value& reply) override {
        backs.push_back(reply);
        // Reported before any dialog shows.
        dialogWhenReported = ui::drive::findByText(*ui::drive::keyWindow(), "确定") != nullptr;
    }
    // Tells the view that the buy-page method below may be called.
    bool respondsToShowBuyPage() const override { return true; }
    void showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj& b, const fd::Value& url) override {
        ++buyPages;
        buy = b;
        buyUrl = url;
    }
    // Looked up inside the report itself, since afterwards a dialog may be up already. Each new
    // report overwrites it.
    bool dialogWhenReported = false;
};
}  // namespace

// Holds the peer, one screen in a navigation controller and the delegate that the views of a test
// share.
class ResumeDownloadTest : public RecruitingTest {
protected:
    // A failed assertion in here ends the set-up, and GoogleTest then skips the test body, so no
    // test runs without its server.
    void SetUp() override {
        RecruitingTest::SetUp();
        giveTicket();
        makeVip();
        ASSERT_TRUE(serveFrom(http));
        // The URL opener and the publish entry are shared by the whole process; without clearing
        // them, calls from an earlier test would show up in this one's lists.
        fd::UrlOpener::shared().clear();
        JobPublishEntry::resetForTesting();
        showRoot(screen, nav);
        heard = std::make_shared<Heard>();
    }
    // The base is torn down while the peer still listens, and the peer stops after that. The
    // opened URLs are cleared again so that other tests start with an empty list.
    void TearDown() override {
        RecruitingTest::TearDown();
        http.stop();
        fd::UrlOpener::shared().clear();
    }

    // Starts one download. The confirmation reply must be queued already. The result is needed
    // only by tests that look at the view or its verification dialog; others drop it and follow
    // the windows.
    std::shared_ptr<JobResumeDownloadView> start(const std::string& rid, int fromType = 0) {
        auto view = JobResumeDownloadView::initWithResumeId(rid);
        view->fromType = fromType;
        view->delegate = heard;
        // Comes last, so that the origin and the delegate are in place when the view gets its
        // screen.
        view->setCurrentControll(screen);
        return view;
    }
    // Picks the requests for one path in the order they were recorded, so back() is the latest.
    // They are copies and stay valid while more requests arrive.
    std::vector<peer::HttpExchange> sent(const std::string& path) {
        std::vector<peer::HttpExchange> out;
        for (const auto& r : http.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    bool shows(const std::string& text) { return ui::drive::findByText(*ui::drive::keyWindow(), text) != nullptr; }
    // Alerts close, requests go and their replies are handled.
    void settle() {
        // The first wait lets a tapped alert close and its request go out; only then is there
        // something to be answered. The second gives time to whatever the reply opens.
        ui::drive::advance(0.4);
        requestsAnswered();
        ui::drive::advance(0.4);
    }
    // No hint view reads as an empty text, so a test can compare without a null check.
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    // The person types the code into the verification dialog and confirms.
    static void enterCode(JobResumeAuthcodeView& dialog, const std::string& code) {
        // Emptied first, so that the code of an earlier attempt cannot mix with the new one.
        dialog.textAuthcode->setText("");
        ui::drive::type(*dialog.textAuthcode, code);
        EXPECT_TRUE(ui::drive::tap(*dialog.confirmButton));
    }
    // The dialog's code request succeeded: the countdown runs.
    static bool counting(const JobResumeAuthcodeView& dialog) { return !dialog.countDownLabel->isHidden(); }
    // The tests hold the dialog themselves, so its own lifetime proves nothing. Closed means it
    // has left its superview and the background behind it has been released.
    static bool closed(const JobResumeAuthcodeView& dialog) { return !dialog.superview() && dialog.backgroundView.expired(); }

    peer::HttpPeer http;
    std::shared_ptr<IMBaseViewController> screen;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<Heard> heard;
};

TEST_F(ResumeDownloadTest, AConfirmedDownloadReportsThePhoneAndDialsIt) {
    // Both replies are queued up front. They belong to different paths, so neither request can
    // take the other's reply.
    http.enqueue("POST", kConfirm,
                 envelopeReply(R"({"resultcode":0,"result":{"canDown":"true","downType":"2","msgContent":"将使用1份下载数"}})"));
    http.enqueue("POST", kDownload,
                 envelopeReply(R"({"resultcode":0,"phoneNumber":"139 0000-0001;ext<b>","result":{"success":"true","msgContent":"成功"}})"));
    auto view = start("880017");
    EXPECT_EQ(view->superview(), screen->view().get());
    // The view hangs in the screen's tree without taking up width; what the person sees are the
    // dialogs.
    EXPECT_EQ(view->frame().width(), 0);
    settle();
    ASSERT_TRUE(shows("将使用1份下载数"));
    auto confirm = sent(kConfirm);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(formField(confirm[0], "rid"), "880017");
    EXPECT_EQ(formField(confirm[0], "from"), "tesseljob");
    EXPECT_EQ(formField(confirm[0], "zpusertype"), "1");
    EXPECT_EQ(formField(confirm[0], "imei"), fd::DeviceIdentifier::value());
    // The key: the lower-case MD5 of the user id followed by the word.
    EXPECT_EQ(formField(confirm[0], "key"), lowerMd5("700" + std::string(JobRequestKey::kDefaultWord)));
    // The download type is not known yet: it comes with the reply to this request.
    EXPECT_EQ(formField(confirm[0], "downType"), "<absent>");

    ASSERT_TRUE(ui::drive::tapAlertButton("下载简历"));
    settle();
    auto download = sent(kDownload);
    ASSERT_EQ(download.size(), 1u);
    // The "2" is the downType of the confirmation reply, carried over to the second request.
    EXPECT_EQ(formField(download[0], "downType"), "2");
    EXPECT_EQ(formField(download[0], "rid"), "880017");
    ASSERT_EQ(heard->backs.size(), 1u);
    // The delegate gets the server's number untouched, and the dialog shows it the same way. It is
    // cut down when dialled: the space and ";ext<b>" go, the hyphen stays.
    EXPECT_EQ(heard->backs[0]["phoneNumber"], "139 0000-0001;ext<b>");
    EXPECT_FALSE(heard->dialogWhenReported);
    ASSERT_TRUE(shows("简历下载成功！\n求职者电话： 139 0000-0001;ext<b>"));
    ASSERT_TRUE(ui::drive::tapAlertButton("呼叫"));
    settle();
    // Only the dialling characters reach the URL, through the URL opener.
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"tel://1390000-0001"}));
}

// Goes through the confirmation codes one after another in a single fixture, which is why the
// counters are not back at zero between the cases. None of the codes here may lead to a download
// request.
TEST_F(ResumeDownloadTest, ConfirmationCodes) {
    // Not downloadable: an OK dialog and nothing more.
    http.enqueue("POST", kConfirm, envelopeReply(R"({"resultcode":0,"result":{"canDown":"false","msgContent":"暂不可下载"}})"));
    start("1");
    settle();
    EXPECT_TRUE(shows("暂不可下载"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();
    EXPECT_TRUE(sent(kDownload).empty());

    // -99: the packages go to the delegate (none when "paylist" is no list).
    http.enqueue("POST", kConfirm,
                 envelopeReply(R"({"resultcode":-99,"result":{"balanceremain":"12.5","paylist":"none","buyurl":"http://pay.example.com/b"}})"));
    // The balance comes as the text "12.5" here and as the number 3 in the next reply; the text is
    // read as a number too.
    start("2");
    settle();
    ASSERT_EQ(heard->buyPages, 1);
    EXPECT_DOUBLE_EQ(heard->buy.balanceremain, 12.5);
    EXPECT_TRUE(heard->buy.buyResumeLevelArray.empty());
    EXPECT_EQ(heard->buyUrl, "http://pay.example.com/b");
    http.enqueue("POST", kConfirm,
                 envelopeReply(R"({"resultcode":-99,"result":{"balanceremain":3,"paylist":[{"initnum":10,"money":30,"num":10}]}})"));
    start("2");
    settle();
    // Two, because the counter still holds the call from the first -99 reply.
    ASSERT_EQ(heard->buyPages, 2);
    ASSERT_EQ(heard->buy.buyResumeLevelArray.size(), 1u);
    EXPECT_EQ(heard->buy.buyResumeLevelArray[0]->money, 30);

    // -98: the phone known already is reported, then shown.
    http.enqueue("POST", kConfirm, envelopeReply(R"({"resultcode":-98,"result":{"phone":"13900000003","msgContent":"已下载过"}})"));
    start("3");
    settle();
    ASSERT_EQ(heard->backs.size(), 1u);
    // Unlike a finished download, which passes on the server's reply, this report is built anew:
    // it holds a single entry, with the reply's "phone" under the name "phoneNumber".
    EXPECT_EQ(heard->backs[0], (fd::Value{{"phoneNumber", "13900000003"}}));
    ASSERT_TRUE(shows("已下载过"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();

    // -97: publishing a job first, from the starting screen.
    http.enqueue("POST", kConfirm, envelopeReply(R"({"resultcode":-97,"result":{"msgContent":"请先发布职位"}})"));
    start("4");
    settle();
    ASSERT_TRUE(shows("请先发布职位"));
    ASSERT_TRUE(ui::drive::tapAlertButton("发布职位"));
    settle();
    EXPECT_EQ(JobPublishEntry::fromType(), 125);
    // Comparing the whole list fixes the order, the origin before the loading of the limits, and
    // shows that nothing else was called.
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:125", "loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);

    // Another code only ends the loading view; a failed request shows the failure.
    http.enqueue("POST", kConfirm, envelopeReply(R"({"resultcode":-1,"result":{"msgContent":"出错了"}})"));
    start("5");
    settle();
    EXPECT_FALSE(shows("出错了"));
    EXPECT_FALSE(IMUIUtility::loadingView());
    // The body does not matter, since the connection is dropped instead of answered.
    peer::HttpReply cut = peer::HttpReply::json("{}");
    cut.dropConnection = true;
    http.enqueue("POST", kConfirm, cut);
    start("6");
    settle();
    EXPECT_EQ(hint(), "下载简历失败，请稍后重试");
    // Counted after all the starts above, so it covers the failed request as well.
    EXPECT_EQ(sent(kDownload).size(), 0u);
}

// Follows one resume through a wrong code, a fresh dialog and success, then tries the remaining
// outcomes on new views.
TEST_F(ResumeDownloadTest, DownloadCodesAndTheVerificationDialog) {
    // Takes a view through confirmation and the tap that downloads. It queues the confirmation
    // reply itself, but the download reply has to be queued by the caller beforehand.
    const auto confirmAndDownload = [&](const std::string& rid, int fromType = 0) {
        http.enqueue("POST", kConfirm, envelopeReply(R"({"resultcode":0,"result":{"canDown":"true","downType":"1","msgContent":"下载吗"}})"));
        auto view = start(rid, fromType);
        settle();
        // An expectation and not an assertion, because GoogleTest's fatal assertions cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(ui::drive::tapAlertButton("下载简历"));
        settle();
        return view;
    };
    // -2 opens the verification dialog, which asks the resume site for the SMS.
    http.enqueue("POST", kDownload, envelopeReply(R"({"resultcode":-2,"result":{"showMobile":"138****0000","cid":"c1","sendSign":"s1","sign":"g1","mobile":"13800000000","resumeid":"7"}})"));
    http.on("GET", "/tessel/ajax/resumeSendChk", peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"success"})"));
    auto view = confirmAndDownload("7");
    // The view refers to its dialog weakly, so a pointer that locks means a dialog is alive.
    // Holding it here also keeps it for the checks after it closes.
    auto first = view->resumeAuthcodeView.lock();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->model->showMobile.value_or(""), "138****0000");
    fd::RunLoop::main().runUntil([&] { return counting(*first); }, 10);
    EXPECT_TRUE(counting(*first));
    auto sms = sent("/tessel/ajax/resumeSendChk");
    ASSERT_EQ(sms.size(), 1u);
    auto pairs = sms[0].queryPairs();
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(std::string("cid"), std::string("c1"))), pairs.end());
    // The -2 reply carries two signatures. "sendSign" (s1) goes out as "sign" with the SMS
    // request, while the reply's own "sign" (g1) goes with the code in the download request below.
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(std::string("sign"), std::string("s1"))), pairs.end());

    // -3 shows its text in the open dialog; a second -2 replaces the dialog.
    http.enqueue("POST", kDownload, envelopeReply(R"({"resultcode":-3,"result":{"msgContent":"验证码错误"}})"));
    enterCode(*first, "111111");
    settle();
    EXPECT_EQ(first->feedbackLabel->text(), "验证码错误");
    // The second download request for this resume; the first one carried no code and brought up
    // the dialog.
    auto withCode = sent(kDownload).back();
    EXPECT_EQ(formField(withCode, "code"), "111111");
    EXPECT_EQ(formField(withCode, "cid"), "c1");
    EXPECT_EQ(formField(withCode, "sign"), "g1");
    EXPECT_EQ(formField(withCode, "mobile"), "13800000000");
    // Still the type from the confirmation reply, so it has to outlast the dialog.
    EXPECT_EQ(formField(withCode, "downType"), "1");
    EXPECT_EQ(formField(withCode, "rid"), "7");
    http.enqueue("POST", kDownload, envelopeReply(R"({"resultcode":-2,"result":{"showMobile":"138****0001","cid":"c2","resumeid":"7"}})"));
    enterCode(*first, "222222");
    settle();
    auto second = view->resumeAuthcodeView.lock();
    ASSERT_TRUE(second);
    // The first dialog is still held here, so the new one cannot have been given its address and
    // the comparison is sound.
    EXPECT_NE(second, first);
    EXPECT_TRUE(closed(*first));

    // Success closes the dialog; with fromType 1 only the server's text shows.
    http.enqueue("POST", kDownload, envelopeReply(R"({"resultcode":0,"phoneNumber":"13900000007","result":{"success":"true","msgContent":"已下载"}})"));
    enterCode(*second, "123456");
    settle();
    EXPECT_TRUE(closed(*second));
    ASSERT_EQ(heard->backs.size(), 1u);
    EXPECT_EQ(heard->backs[0]["phoneNumber"], "13900000007");
    view->fromType = 1;

    // Other outcomes: a refusal or other code is a failure hint, "success" other than "true"
    // shows the server's text, and nothing is dialled.
    struct Case {
        const char* body;
        const char* hint;
    };
    for (const Case& c : {Case{R"({"resultcode":-1,"result":{"msgContent":"x"}})", "下载简历失败，请稍后重试"},
                          Case{R"({"resultcode":5,"result":{"msgContent":"x"}})", "下载简历失败，请稍后重试"},
                          Case{R"({"resultcode":0,"result":{"success":"false","msgContent":"余额不足"}})", "余额不足"}}) {
        // Without the reset, the second case would pass on the hint left by the first, as both
        // expect the same text.
        IMUIUtility::resetForTesting();
        http.enqueue("POST", kDownload, envelopeReply(c.body));
        confirmAndDownload("8");
        EXPECT_EQ(hint(), c.hint) << c.body;
    }
    IMUIUtility::resetForTesting();
    http.enqueue("POST", kDownload, envelopeReply(R"({"resultcode":0,"phoneNumber":"1","result":{"success":"true","msgContent":"已下载好了"}})"));
    confirmAndDownload("9", 1);
    EXPECT_TRUE(shows("已下载好了"));
    EXPECT_FALSE(shows("呼叫"));
    // Covers the whole test, including the successful downloads: a number is not dialled unless
    // the person asks for the call.
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
}

TEST_F(ResumeDownloadTest, NumbersAreCutToDiallingCharactersBeforeDialling) {
    // With no dialling character left there is nothing to dial. Both calls return false, and the
    // list below has no entry for them.
    EXPECT_FALSE(JobResumeDownloadView::dial(""));
    EXPECT_FALSE(JobResumeDownloadView::dial("call me"));
    EXPECT_TRUE(JobResumeDownloadView::dial("+86 139-0000-0001"));
    // Slashes, dots, letters and the signs "?", "=" and "#" drop out and the digits close up: 139,
    // 0001 and the 1 of "x=1" make 13900011.
    EXPECT_TRUE(JobResumeDownloadView::dial("139/../0001?x=1#y"));
    EXPECT_EQ(fd::UrlOpener::shared().opened(),
              (std::vector<std::string>{"tel://+86139-0000-0001", "tel://13900011"}));
}

TEST_F(ResumeDownloadTest, TheLocalPeerChecksTheKeyAndWantsACodeForSomeResumes) {
    peer::ResumeDownloadService::Options options;
    // The peer checks the key with this word, which has to be the one the client uses. Changing
    // the client's word later leaves the peer's as it is.
    options.keyWord = JobRequestKey::kDefaultWord;
    peer::ResumeDownloadService service(options);
    service.install(http);
    auto view = start("880017");
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("下载简历"));
    settle();
    auto dialog = view->resumeAuthcodeView.lock();
    ASSERT_TRUE(dialog);
    fd::RunLoop::main().runUntil([&] { return counting(*dialog); }, 10);
    EXPECT_TRUE(counting(*dialog));
    enterCode(*dialog, "000000");
    settle();
    // The wording belongs to the peer, so the test asks only for some text. The dialog stays open
    // and takes the next code.
    EXPECT_FALSE(dialog->feedbackLabel->text().empty());
    enterCode(*dialog, peer::ResumeDownloadService::kCode);
    settle();
    ASSERT_EQ(heard->backs.size(), 1u);
    EXPECT_EQ(heard->backs[0]["phoneNumber"], peer::ResumeDownloadService::phoneOf("880017"));

    // Another word makes another key, which the peer refuses.
    JobRequestKey::setWord("OTHER_WORD");
    IMUIUtility::resetForTesting();
    start("880018");
    settle();
    // The word is shared by the process, so it is put back for later tests. The request has gone
    // out by now and is not affected.
    JobRequestKey::setWord(JobRequestKey::kDefaultWord);
    EXPECT_EQ(heard->backs.size(), 1u);
    // The refusal comes at the confirmation step, so the dialog offering the download does not
    // appear.
    EXPECT_FALSE(shows("下载简历"));

    // The can-get-phone check answers its block only for a failed request.
    auto proxy = JobResumeDownloadProxy::create();
    int calls = 0;
    proxy->checkResumeCanDownCallBack(std::string("880017"), [&](const fd::Value&, bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    // Waits until the peer has the request, then lets the reply be handled; checking the count
    // sooner would prove nothing.
    fd::RunLoop::main().runUntil([&] { return sent("/doduzor/forwarding/cangetphone").size() == 1; }, 10);
    settle();
    EXPECT_EQ(calls, 0);
    // From here on requests find no server, which gives the failed request the block answers to.
    ServiceHosts::shared().pointAllAt(kNowhere);
    proxy->checkResumeCanDownCallBack(std::string("880017"), [&](const fd::Value&, bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    // The block refers to a local counter, so the test must not end before it has run.
    fd::RunLoop::main().runUntil([&] { return calls == 1; }, 10);
    EXPECT_EQ(calls, 1);
}
