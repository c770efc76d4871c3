/*
 * Drives the chat screen through the cards it shows and sends (post, footprint, job, interview
 * invitation and recommendation cards) and through the different ways a chat can be opened. A test
 * usually prepares the database or the scripted HTTP replies, calls open(), acts on the screen,
 * and then compares the rows in allMessagesFrame, the messages returned by sends() and the
 * requests made to /misc/getpostinfo. Results that arrive later are awaited with waitFor; the
 * absence of a result is checked after running the main loop for a short fixed time. The
 * registered form, the URL opener, the log sink and the customer card maker are reached
 * statically, so they are set and cleared around the tests that use them.
 */
#include "ChatScreenFixture.h"

#include "chat/layout/IMRichTextLabel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/screen/ChatBusinessData.h"
#include "customers/card/IMCRMAddPeopleViewController.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "invitations/interview/JobChatInterViewController.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"

#include <mutex>

namespace {

// Values go into the markup unescaped, so a path such as "a>b" reaches the screen with its bare
// ">". The time is in milliseconds: "1699900000000" ends up as the card's timestamp 1699900000. An
// empty search and filter still produce their elements, and the card then shows a blank line in
// their place.
std::string footprint(const std::string& id, const std::string& timeMs, const std::string& search,
                      const std::string& filter, const std::string& path = "职位详情") {
    return "<r><postID>" + id + "</postID><postTime>" + timeMs + "</postTime><pos>搜索页</pos><search>" + search +
           "</search><filter>" + filter + "</filter><path>" + path + "</path></r>";
}

// The invitation form the invitations library registers in the app: posts its fields as the
// invitation's user information and closes.
class ChatCardsInterviewForm : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobChatInterViewController"; }
    // The form knows nothing of the chat that opened it: the notification's user information is
    // the only way its values get back, so the keys of info must be the ones the chat reads.
    void submit(const fd::Value& info) {
        fd::NotificationCenter::defaultCenter().post(IMChatViewController::kInterviewNotification, nullptr, info);
        dismissViewController(true);
    }
};

}  // namespace

class ChatCardsTest : public ChatScreenTest {
protected:
    // The base set-up has to run first, and the HTTP peer must be started before its replies are
    // scripted. The reply given here stands for every post request of a test, unless the test
    // queues its own with enqueue, which is used up first.
    void SetUp() override {
        ChatScreenTest::SetUp();
        startHttp();
        startMessaging();
        http_.on("GET", "/misc/getpostinfo",
                 peer::HttpReply::json(R"({"id":"77","t":"司机","type":"1","c":"招司机","m":"https://jobs.example.com/77"})"));
        // The list of opened addresses is shared by the whole process. Clearing it lets a test
        // compare the complete list instead of searching it.
        fd::UrlOpener::shared().clear();
        // A test may replace this registration with the app's own form or remove it, which is why
        // it is made afresh for each test.
        IMChatViewController::registerScreenClass(IMChatViewController::kInterviewFormName,
                                                  [] { return std::make_shared<ChatCardsInterviewForm>(); });
    }
    // The registry is static and would outlive the fixture, so the entry is removed whichever form
    // a test left there.
    void TearDown() override {
        IMChatViewController::registerScreenClass(IMChatViewController::kInterviewFormName, nullptr);
        ChatScreenTest::TearDown();
    }
    // Yields null when the row carries some other kind of content, so use it on rows already known
    // to hold a card, or check the result.
    std::shared_ptr<IMUIMessageBellModel> bell(size_t i) {
        return std::dynamic_pointer_cast<IMUIMessageBellModel>(screen->allMessagesFrame.at(i)->message()->exContent);
    }
    // Stores every mark in a single reminder row from partner 600 to the user 500, the pair the
    // tests open by default. Call it before open(), which is when the screen turns the reminder
    // into cards.
    void storeFootprints(const std::vector<std::string>& marks) {
        auto proxy = db()->remindMsgProxy;
        IMDataRemindMsgModelObject row;
        row.fromUid = 600;
        row.toUid = 500;
        row.datetime = 1699900000;
        std::string joined;
        // The separator goes between marks only: two marks A and B are stored as "A&,&B", one mark
        // as just "A".
        for (const auto& m : marks) joined += (joined.empty() ? "" : "&,&") + m;
        row.setRemindData(joined);
        ASSERT_TRUE(proxy->insertRemindNotifyList(row));
    }
    // Returns path and query together, so tests can check both the number of requests and the
    // exact parameters.
    std::vector<std::string> postRequests() {
        std::vector<std::string> out;
        for (auto& r : http_.requestsTo("/misc/getpostinfo")) out.push_back(r.target);
        return out;
    }
};

TEST_F(ChatCardsTest, FootprintsBecomeCardsOnceAndTheNextMessageAnswersTheNewest) {
    tipAlreadyShown();
    // Post 12 was visited 100 seconds after post 11 (1699900100000 against 1699900000000 ms),
    // which makes it the newest and the one that the next text must answer.
    storeFootprints({footprint("11", "1699900000000", "", ""), footprint("12", "1699900100000", "司机", "", "a>b")});
    open();
    ASSERT_EQ(screen->allMessagesFrame.size(), 2u);
    auto first = screen->allMessagesFrame[0]->message();
    EXPECT_EQ(bell(0)->type, "20");
    EXPECT_EQ(bell(0)->tid, "11");
    EXPECT_EQ(first->msg_timestamp, 1699900000);
    EXPECT_EQ(bell(0)->c, "Ta来自：搜索页\n\n<font color='#808080' size=13>Ta访问了：职位详情</font>");
    // The visitor's "<" is escaped for the card's markup and reads back as typed.
    EXPECT_EQ(bell(1)->c, "Ta来自：搜索页\nTa搜索了：司机\n<font color='#808080' size=13>Ta访问了：a&gt;b</font>");
    EXPECT_EQ(IMRichTextLabel::styled(*bell(1)->c).string(), "Ta来自：搜索页\nTa搜索了：司机\nTa访问了：a>b");
    // Both cards come from one stored row, so an id taken from that row alone would make them
    // collide.
    EXPECT_NE(screen->allMessagesFrame[0]->message()->msgId, screen->allMessagesFrame[1]->message()->msgId);

    // Opens the same chat again with the reminder still in the database. Converting it a second
    // time would give four rows.
    open();
    EXPECT_EQ(screen->allMessagesFrame.size(), 2u);  // no second conversion

    // The next text answers the newest footprint: one post card for post 12, all cards answered.
    screen->chatToolView->messageText->setText("您好");
    screen->textFieldShouldReturn(*screen->chatToolView->messageText);
    // The order matters below: the typed text is sends()[0] and the post card is sends()[1].
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    ASSERT_EQ(postRequests().size(), 1u);
    // rfind with position 0 tests for a prefix, so parameters that follow uid do not affect the
    // check.
    EXPECT_EQ(postRequests()[0].rfind("/misc/getpostinfo?postid=12&uid=500", 0), 0u) << postRequests()[0];
    CMsgPBContent card = sentMessage(sends()[1]);
    EXPECT_EQ(card.msg_type(), 3u);
    // The attribute k carries the origin of the card: 2 for an answered footprint, while other
    // tests see 1 for a post picked from the user's own list and 5 for a job card.
    EXPECT_NE(card.msg_data().find("k=\"2\""), std::string::npos) << card.msg_data();
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->postStatus.get(), 1);
    EXPECT_EQ(screen->allMessagesFrame[1]->message()->postStatus.get(), 1);
    // A second message sends no second card.
    screen->sendMsgWithContent("again");
    // Calls the check directly as well, to show that it finds no unanswered footprint even when it
    // is run without a new text.
    screen->checkLastFootMark();
    // The condition is never true, so the loop runs for the full 0.2 seconds and gives an unwanted
    // request time to show up.
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(postRequests().size(), 1u);
}

TEST_F(ChatCardsTest, ATextThatCouldNotBeStoredAnswersNoFootprint) {
    tipAlreadyShown();
    storeFootprints({footprint("11", "1699900000000", "", "")});
    open();
    ASSERT_EQ(screen->allMessagesFrame.size(), 1u);
    // The table is broken only after open(), so the footprint card is already on screen and it is
    // the storing of the typed text that fails.
    breakMessageTable();
    screen->chatToolView->messageText->setText("您好");
    screen->textFieldShouldReturn(*screen->chatToolView->messageText);
    screen->didSelectRowAtIndexPath(*screen->chatToolView->tableView, {0, 0});
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(postRequests().empty());
    // The status stays 0, unlike the 1 that an answered card gets, so a failed text does not use
    // the footprint up.
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->postStatus.get(), 0);
}

TEST_F(ChatCardsTest, FootprintsFromTheReminderListLeaveTheStoredReminderAlone) {
    tipAlreadyShown();
    storeFootprints({footprint("11", "1699900000000", "", "")});
    // Source 3 passes the footprints in with the call. The single row must show post 13 from that
    // list and not post 11 from the stored reminder.
    open("600", 3, std::vector<std::string>{footprint("13", "1699900200000", "", "全职")});
    ASSERT_EQ(screen->allMessagesFrame.size(), 1u);
    EXPECT_EQ(bell(0)->tid, "13");
    EXPECT_EQ(bell(0)->c, "Ta来自：搜索页\nTa筛选了：全职\n<font color='#808080' size=13>Ta访问了：职位详情</font>");
    auto stored = db()->remindMsgProxy->userNoReadRemindInfoWithUid("600");
    ASSERT_TRUE(stored);
    // A false state shows that the stored reminder was not marked by showing the list's card.
    EXPECT_FALSE(stored->state);
}

TEST_F(ChatCardsTest, PostRequestValuesCannotAddParameters) {
    tipAlreadyShown();
    open();
    // The id holds "&", "=" and a space. They must come out as %26, %3D and %20, so the server
    // sees one postid and the user's real uid 500; unescaped, the text would bring in a uid of its
    // own.
    screen->getPostInfoFrom("7&uid=1 x", "4");
    ASSERT_TRUE(waitFor([&] { return postRequests().size() == 1; }));
    EXPECT_EQ(postRequests()[0], "/misc/getpostinfo?postid=7%26uid%3D1%20x&uid=500");
}

TEST_F(ChatCardsTest, QuickAnswerAndDiscountTexts) {
    tipAlreadyShown();
    storeFootprints({footprint("11", "1699900000000", "", "")});
    open();
    auto cell = dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Tapping a footprint card answers it without any typed text, so exactly one message, the post
    // card, is expected.
    screen->msgContentClickModel(*cell, screen->allMessagesFrame[0]->message());
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    screen->msgContentClickModel(*cell, screen->allMessagesFrame[0]->message());  // answered: nothing
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 1u);

    // A post chosen from the own-post list goes out as a card of origin 1.
    clock_->advance(0.01);
    screen->userMessageListControllerModelDiscount(77, "-1");
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    EXPECT_NE(sentMessage(sends()[1]).msg_data().find("k=\"1\""), std::string::npos);
    EXPECT_EQ(postRequests().back().rfind("/misc/getpostinfo?postid=77&", 0), 0u);

    const std::string noDiscount = fd::Bundle::main().localizedString("chat_usermessage_nodiscount");
    // Three outcomes by discount: "-1" adds no text, "0" adds the fixed no-discount text, and "20"
    // adds a sentence containing the number.
    for (auto [discount, expected] : std::vector<std::pair<std::string, std::string>>{
             {"-1", ""}, {"0", noDiscount}, {"20", "本帖中介费可优惠20"}}) {
        size_t before = screen->allMessagesFrame.size();
        clock_->advance(0.01);
        screen->getPostInfoFromDiscount("77", "1", discount);
        // The first new row is the card, and the discount text may follow it. Running on for
        // another 0.1 seconds lets the text arrive, or proves for "-1" that the count stays at one
        // more than before.
        ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() > before; }));
        fd::RunLoop::main().runUntil([] { return false; }, 0.1);
        if (expected.empty()) EXPECT_EQ(screen->allMessagesFrame.size(), before + 1) << discount;
        else EXPECT_EQ(shown().back(), expected) << discount;
    }
}

// Only a dictionary whose "id" is a non-empty text or a number carries a post; any other reply
// goes the way of a failed request: the debug line only, no card, no discount text, no tip.
TEST_F(ChatCardsTest, AReplyWithoutAPostSendsNoCard) {
    tipAlreadyShown();
    open();
    // The sink may be called from a thread other than the test's, so both the counting and the
    // reading take the lock.
    std::mutex logMutex;
    size_t errors = 0;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) {
        std::lock_guard lock(logMutex);
        if (line.find("error = ") != std::string::npos) ++errors;
    });
    auto errorsLogged = [&] {
        std::lock_guard lock(logMutex);
        return errors;
    };
    // Covers an empty body, JSON that is not a dictionary, error replies without an id, and ids
    // that are empty, null, a list, a dictionary or a boolean.
    const char* const blanks[] = {
        "", "[]", "null", "\"77\"", "{}", R"({"respCode":-1,"errMsg":"no such post"})",
        R"({"resultcode":-100,"resultmsg":"请先登录"})", R"({"id":"","c":"招司机"})", R"({"id":null,"c":"招司机"})",
        R"({"id":[77],"c":"招司机"})", R"({"id":{"v":77},"c":"招司机"})", R"({"id":true,"c":"招司机"})",
    };
    for (const char* body : blanks) {
        http_.enqueue("GET", "/misc/getpostinfo", peer::HttpReply::json(body));
        // A rejected reply changes nothing on the screen, so a rise in the error count is the sign
        // that it has been handled. Without that wait, the check for an empty list could pass
        // before the reply arrived.
        const size_t before = errorsLogged();
        // The discount is "20" so that a reply wrongly taken for a post would also show up as a
        // discount text.
        screen->getPostInfoFromDiscount("77", "3", std::string("20"));
        EXPECT_TRUE(waitFor([&] { return errorsLogged() > before; })) << body;
        EXPECT_TRUE(screen->allMessagesFrame.empty()) << body;
    }
    // The sink refers to local variables and must be removed before they go out of scope. The loop
    // above uses EXPECT rather than ASSERT, so a failed case still reaches this line.
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog"), 0);

    // A number is a post id; the car's parts read as text fields do (a list or a dictionary left out).
    http_.enqueue("GET", "/misc/getpostinfo",
                  peer::HttpReply::json(R"({"id":77,"type":"3","c":"二手车","ic":["宝马"],"iy":2019,"im":{"km":3}})"));
    screen->getPostInfoFromDiscount("77", "1", std::string("-1"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    ASSERT_EQ(screen->allMessagesFrame.size(), 1u);
    EXPECT_EQ(bell(0)->tid, "77");
    // The field joins ic, iy and im with slashes. The list and the dictionary count as empty and
    // 2019 is kept, which gives "/2019/"; the slashes of missing parts remain.
    EXPECT_EQ(bell(0)->i, "/2019/");
    http_.enqueue("GET", "/misc/getpostinfo",
                  peer::HttpReply::json(R"({"id":"78","type":"3","ic":"宝马","iy":true,"im":3.5})"));
    screen->getPostInfoFromDiscount("78", "1", std::string("-1"));
    ASSERT_TRUE(waitFor([&] { return sends().size() == 2; }));
    EXPECT_EQ(bell(1)->tid, "78");
    // The boolean true reads as "1" and 3.5 as "3.5", giving "宝马/1/3.5".
    EXPECT_EQ(bell(1)->i, "宝马/1/3.5");
}

TEST_F(ChatCardsTest, InterviewTipOncePerPartnerAndTheInvitationCard) {
    open();
    // The text mentions an interview, and the screen adds the tip as a row after it, so the tip is
    // the last text shown.
    screen->sendMsgWithContent("明天来面试吧");
    const std::string tip = fd::Bundle::main().localizedString("chat_tip_user_inter");
    EXPECT_EQ(shown().back(), tip);
    clock_->advance(0.01);
    screen->sendMsgWithContent("面试地点在公司");
    EXPECT_EQ(shown().back(), "面试地点在公司");
    auto once = shown();
    EXPECT_EQ(std::count(once.begin(), once.end(), tip), 1);
    open();  // still once: the contact remembers
    clock_->advance(0.01);
    screen->sendMsgWithContent("面试");
    auto all = shown();
    EXPECT_EQ(std::count(all.begin(), all.end(), tip), 1);

    // Tapping the tip opens the invitation form; its submission sends the recruiting card.
    size_t tipRow = static_cast<size_t>(std::find(all.begin(), all.end(), tip) - all.begin());
    auto cell = dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath({0, static_cast<int>(tipRow)}));
    ASSERT_TRUE(cell);
    screen->msgContentClickModel(*cell, screen->allMessagesFrame[tipRow]->message());
    ui::drive::settle();
    auto* presented = dynamic_cast<ui::NavigationController*>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto* form = dynamic_cast<ChatCardsInterviewForm*>(presented->topViewController());
    ASSERT_TRUE(form);
    // The form is told which partner it is for through userData before its view is loaded.
    EXPECT_EQ(form->userData["userid"], "600");
    form->view();
    // Read before submitting, because the card's time is checked against it: whole seconds plus
    // one, so the card sorts after messages sent in the current second.
    int32_t now = static_cast<int32_t>(fd::clock().now());
    form->submit(fd::Value{{"company", "甲公司"}, {"jobname", "司机"}, {"contact", "李经理"}, {"phone", "13800000000"},
                           {"time", ""}, {"address", ""}});
    // The texts sent before may still be on their way, so the card is waited for by its content.
    ASSERT_TRUE(waitFor([&] {
        auto all = sends();
        return !all.empty() && sentMessage(all.back()).msg_data().find("&#x7532;&#x516C;&#x53F8;") != std::string::npos;
    }));
    auto card = screen->allMessagesFrame.back()->message();
    EXPECT_EQ(card->contentType, 10);
    auto invitation = std::dynamic_pointer_cast<IMUIMessageBellModel>(card->exContent);
    ASSERT_TRUE(invitation);
    // The names of the card's fields do not match the form's: the contact fills both gs and
    // company, the phone fills city and the job name fills gz. The company name is looked for in
    // the message content instead.
    EXPECT_EQ(invitation->gs, "李经理");
    EXPECT_EQ(invitation->company, "李经理");
    EXPECT_EQ(invitation->city, "13800000000");
    EXPECT_EQ(invitation->gz, "司机");
    EXPECT_EQ(card->msg_timestamp, now + 1);
    EXPECT_NE(card->content.find("甲公司"), std::string::npos);
    // The local content keeps the characters as they are, while the sent data writes them as
    // numeric references: 甲公司 becomes &#x7532;&#x516C;&#x53F8;.
    EXPECT_NE(sentMessage(sends().back()).msg_data().find("&#x7532;&#x516C;&#x53F8;"), std::string::npos);
}

// The app's own invitation form, filled and sent from the chat: the card keeps the interview place's
// coordinates, which the form holds as numbers, whether chosen on the map or prefilled from the draft.
TEST_F(ChatCardsTest, TheInvitationFormsPlaceReachesTheSentCardWithItsCoordinates) {
    // The texts are the exact forms expected on the card: a whole number loses its decimals (40.0
    // gives "40"), and others keep the digits they were given (39.915 gives "39.915").
    struct Case {
        bool fromDraft;
        double latitude, longitude;
        const char* latitudeText;
        const char* longitudeText;
    };
    // The map case comes first on purpose of order: a draft stored by the other case would already
    // be in the database when the form opens.
    const Case cases[] = {{false, 40.0, 116.3, "40", "116.3"}, {true, 39.915, 116.404, "39.915", "116.404"}};
    http_.on("GET", "/tessel/sendinvitation", peer::HttpReply::json(R"({"resultcode":0,"result":{"inviteid":1}})"));
    // Puts the app's own form in place of the small one registered in SetUp; TearDown removes it
    // again.
    JobChatInterViewController::registerWithChat();
    tipAlreadyShown();
    for (const auto& c : cases) {
        // The draft has to be in the database before the form is opened, since the form fills its
        // place from it.
        auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
        if (c.fromDraft)
            ASSERT_TRUE(drafts->insert_DraftsData(fd::Value{{"type", 0}, {"address", "北京市东城区王府井"},
                                                            {"latitude", c.latitude}, {"longitude", c.longitude}}));
        open();
        screen->showInterViewController();
        ui::drive::settle();
        auto* presented = dynamic_cast<ui::NavigationController*>(navigation->presentedViewController());
        ASSERT_TRUE(presented);
        auto* form = dynamic_cast<JobChatInterViewController*>(presented->topViewController());
        ASSERT_TRUE(form);
        form->view();
        ui::drive::settle();
        // Rows 1, 2 and 3 take the job, the contact and the phone. They are set on the row models
        // directly, as picking and typing are not what is tested here.
        form->rowModel(1)->info = std::string("店长");
        form->rowModel(1)->info_id = std::string("501");
        form->rowModel(2)->info = std::string("李经理");
        form->rowModel(3)->info = std::string("13800000000");
        // Only the map case hands over a place. In the draft case the address and coordinates must
        // come from the stored draft alone.
        if (!c.fromDraft) {
            auto place = std::make_shared<IMPubAddressDataModel>();
            place->cityId = std::string("1");
            place->areaId = std::string("1142");
            place->detailAddress = std::string("北京市海淀区中关村");
            place->curCoordinate = {c.latitude, c.longitude};
            form->finishWorkPlaceWithDetailModel(place);
        }
        // Messages of the earlier pass are still in sends(), so the wait below needs a larger
        // count as well as the st="4" that marks the invitation card.
        const size_t before = sends().size();
        form->submitClickHandler();
        ASSERT_TRUE(waitFor([&] {
            auto all = sends();
            return all.size() > before && sentMessage(all.back()).msg_data().find("st=\"4\"") != std::string::npos;
        })) << c.latitudeText;
        const std::string sent = sentMessage(sends().back()).msg_data();
        EXPECT_NE(sent.find(std::string("latitude=\"") + c.latitudeText + "\""), std::string::npos) << sent;
        EXPECT_NE(sent.find(std::string("longitude=\"") + c.longitudeText + "\""), std::string::npos) << sent;
        auto invitation = bell(screen->allMessagesFrame.size() - 1);
        ASSERT_TRUE(invitation);
        EXPECT_EQ(invitation->latitude, c.latitudeText);
        EXPECT_EQ(invitation->longitude, c.longitudeText);
        ui::drive::settle();
    }
}

TEST_F(ChatCardsTest, NoInvitationFormRegisteredOpensNothing) {
    // Takes away the form registered in SetUp. Asking for it must then leave the chat as it is,
    // with nothing presented.
    IMChatViewController::registerScreenClass(IMChatViewController::kInterviewFormName, nullptr);
    open();
    screen->showInterViewController();
    ui::drive::settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(ChatCardsTest, JobCardsAndCardLinks) {
    tipAlreadyShown();
    // The server's time is in milliseconds, so 1700000500000 becomes the card's timestamp
    // 1700000500.
    http_.on("GET", "/comm/gettime", peer::HttpReply::json(R"({"respData":{"servertime":1700000500000}})"));
    open();
    auto job = std::make_shared<IMChatResumeModel>();
    job->jobName = std::string("司机");
    job->tid = std::string("77");
    job->type = std::string("1");
    IMChatInputParamModel param;
    param.uid = std::string("600");
    param.dataObj = job;
    // The 8 here is the kind of business data, not a content type: the resulting card has
    // contentType 9, and contentType 8 belongs to post cards.
    IMDBMsgLogObject row = ChatBusinessData::dealBussinessDataAndType(param, 8);
    EXPECT_EQ(row.postid, "77");
    EXPECT_EQ(row.msgid, "00177");
    // The card is made on this device and not sent by the partner, so it is stored as local,
    // received and already read.
    EXPECT_TRUE(row.isrecrived && row.isreaded && row.islocalmsg);

    screen->getDataSourseWityTypeAndModel(8, job);
    // The card is dated with the server's time, so it appears only after that request is answered
    // and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == 1; }));
    auto card = screen->allMessagesFrame[0]->message();
    EXPECT_EQ(card->contentType, 9);
    EXPECT_EQ(card->msg_timestamp, 1700000500);
    screen->getDataSourseWityTypeAndModel(8, job);  // stored once per partner
    fd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(screen->allMessagesFrame.size(), 1u);

    // A job card of type 1 asks for its post card with origin 5, once.
    auto cell = dynamic_cast<IMChatViewCell*>(screen->mTableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    screen->msgContentClickModel(*cell, card);
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    EXPECT_NE(sentMessage(sends()[0]).msg_data().find("k=\"5\""), std::string::npos);
    screen->msgContentClickModel(*cell, card);
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 1u);

    // A post card's link opens only a web page, after a confirmation that names the host.
    auto post = screen->allMessagesFrame.back()->message();
    ASSERT_EQ(post->contentType, 8);
    // The cell still belongs to row 0; the message passed with it decides what the tap does.
    screen->msgContentClickModel(*cell, post);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::findByText(*ui::drive::keyWindow(), "jobs.example.com"));
    // Showing the question must not open anything yet; the address is recorded only after the
    // button is tapped.
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
    ASSERT_TRUE(ui::drive::tapAlertButton("打开"));
    clock_->advance(1.0);
    ui::drive::settle();
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"https://jobs.example.com/77"}));
    IMChatViewController::openCardLink("javascript:alert(1)");
    IMChatViewController::openCardLink("tel:123");
    ui::drive::settle();
    // Neither link is a web address, so no alert was raised and there is no button to tap.
    EXPECT_FALSE(ui::drive::tapAlertButton("打开"));
}

TEST_F(ChatCardsTest, OpeningSources) {
    tipAlreadyShown();
    // 1: the appointment text is sent once per post.
    IMChatInputDataAppointModel appoint;
    appoint.infoID = std::string("55");
    appoint.content = std::string("预约看看");
    // Opens twice with the same infoID; the row stored the first time keeps the text from going
    // out again.
    for (int i = 0; i < 2; ++i) open("600", 1, appoint);
    ASSERT_TRUE(waitFor([&] { return sends().size() >= 1; }));
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(sends().size(), 1u);

    auto openWith = [&](const std::string& uid, int source, std::any data) { open(uid, source, std::move(data)); };
    // 2: no post card for a post the partner's rows carry already.
    openWith("600", 2, std::string("55"));
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(postRequests().empty());
    // 4: the applied position becomes the contact's subtitle.
    openWith("600", 4, std::string("司机"));
    EXPECT_EQ(db()->contactsProxy->selectContactWith("600")->subTitle, "司机");
    // 5: the recommendation's card shows as received, under the tips strip, dated when it was sent.
    const int32_t sent = static_cast<int32_t>(fd::clock().now()) - 2 * 86400;
    // A partner not used before, so the list holds this card and nothing else.
    openWith("602", 5,
             IMChatInputDataObjUserRec{IMUIMessageBellModel::createBellUserRecMsgXmlString(std::string("推荐你看看"), {}),
                                       double(sent)});
    EXPECT_EQ(shown(), (std::vector<std::string>{"推荐你看看"}));
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->type, 1);
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->contentType, 8);
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->msg_timestamp, sent);
    // The table starts 40 points down to leave room for the tips strip.
    EXPECT_EQ(screen->mTableView->frame().origin.y, 40);
    EXPECT_EQ(screen->userRecTipLab->text(), fd::Bundle::main().localizedString("chat_tip_userrec"));
    // 7: grab texts for a new partner only.
    IMChatInputDataObjGrab grab;
    grab.grabNameMsg = std::string("我是小张");
    grab.grabInfoMsg = std::string("会开车");
    grab.applyposition = std::string("司机");
    openWith("603", 7, grab);
    EXPECT_EQ(shown(), (std::vector<std::string>{"我是小张", "会开车"}));
    // Partner 600 already has rows from the steps above, so the same texts must not be added.
    openWith("600", 7, grab);
    auto all = shown();
    EXPECT_EQ(std::count(all.begin(), all.end(), "我是小张"), 0);
    // 6: an automatic recommendation card, then its post card with origin 3 and the tip.
    IMChatInputDataObjAutoRec rec;
    rec.autoRecTitle = std::string("为你推荐");
    rec.autoRecTime = std::string("10:00");
    rec.autoRecCateID = std::string("3");
    rec.recPostID = std::string("77");
    rec.discount = std::string("-1");
    openWith("604", 6, rec);
    // This is the first post request of the whole test, as the step for source 2 made none.
    ASSERT_TRUE(waitFor([&] { return postRequests().size() == 1; }));
    ASSERT_TRUE(waitFor([&] {
        return shown().back() == fd::Bundle::main().localizedString("chat_tip_auto_rec");
    }));
    EXPECT_EQ(screen->allMessagesFrame[0]->message()->contentType, 8);
    // With a text to send: the text goes out before the tip.
    rec.sendMsg = std::string("您好，看看这个职位");
    // Uses another new partner, so the rows and the order of text and tip are not mixed with those
    // of 604.
    openWith("605", 6, rec);
    ASSERT_TRUE(waitFor([&] {
        return shown().back() == fd::Bundle::main().localizedString("chat_tip_auto_rec");
    }));
    auto withText = shown();
    ASSERT_GE(withText.size(), 2u);
    EXPECT_EQ(withText[withText.size() - 2], "您好，看看这个职位");
    // Messages to earlier partners are in the same list, so the last one is matched by its
    // recipient as well as by its full text markup.
    ASSERT_TRUE(waitFor([&] {
        auto all = sends();
        return !all.empty() && sentMessage(all.back()).to_uid() == 605u &&
               IMUIMessageModel::createTextMsgXml("您好，看看这个职位") == sentMessage(all.back()).msg_data();
    }));
}

TEST_F(ChatCardsTest, ACardWhoseReplyTimesOutIsGoneOnReopening) {
    tipAlreadyShown();
    // Must be set before the card goes out: the server then receives the message but its reply
    // never comes.
    messaging_.silenceNext("msg", "send_tmp", 1);
    open();
    screen->getPostInfoFrom("77", "4");
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1; }));
    // The card is on screen while its reply is still awaited.
    ASSERT_EQ(screen->allMessagesFrame.back()->message()->contentType, 8);
    // Moves the clock past the reply timeout without really waiting; the loop then has to run for
    // the timeout to be handled.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    // The stored row is deleted when the send times out, which is why the reopened chat has
    // nothing to load.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog"), 0);
    open();
    EXPECT_TRUE(screen->allMessagesFrame.empty());
}

TEST_F(ChatCardsTest, PlainOpeningRefreshesTheContactsTimeAndPreparesNothing) {
    tipAlreadyShown();
    IMDataBaseContactObject contact;
    contact.uid = std::string("600");
    contact.account = std::string("王先生");
    contact.time_contacts = 1600000000;
    ASSERT_TRUE(db()->contactsProxy->addContactUser(contact));
    clock_->advance(5.0);
    double now = fd::clock().now();
    // Source 0 takes no data, so the text passed along must produce no row, request or message.
    // Only the contact's time changes, from 1600000000 to the moment of opening.
    open("600", 0, std::string("ignored"));
    fd::RunLoop::main().runUntil([] { return false; }, 0.2);
    auto stored = db()->contactsProxy->selectContactWith("600");
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->time_contacts, now, 0.01);
    EXPECT_TRUE(screen->allMessagesFrame.empty());
    EXPECT_TRUE(postRequests().empty());
    EXPECT_EQ(sends().size(), 0u);
}

TEST_F(ChatCardsTest, RightButtonOpensTheCustomerCard) {
    // The chat creates the customer card through this static hook. It has to be in place before
    // the button is used and is reset below so that it does not reach other tests.
    IMChatViewController::customerCardMaker() = [](std::shared_ptr<IMDataBaseCustomerModelObject> record, unsigned style) {
        return std::static_pointer_cast<ui::ViewController>(IMCRMAddPeopleViewController::cardForRecord(record, style));
    };
    open();
    auto item = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    item->action(*item);
    ui::drive::settle();
    auto* card = dynamic_cast<IMCRMAddPeopleViewController*>(navigation->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "王先生");
    EXPECT_EQ(card->tel, "");
    EXPECT_EQ(card->source, "通过Ostrel建立名片");
    EXPECT_EQ(card->demand, "求购");
    // The style passed to the maker arrives at the card unchanged as 2.
    EXPECT_EQ(card->showStateStyle(), 2u);
    IMChatViewController::customerCardMaker() = nullptr;

    screen->initRightButtonWithImage("简历", "addfriend");
    struct Opener : IMChatViewControllerDelegate {
        int clicks = 0;
        void imChatViewControllerDelegateRightBtnClick() override { ++clicks; }
    };
    auto opener = std::make_shared<Opener>();
    screen->imChatViewControllerDelegate = opener;
    // The replaced button starts out disabled, so this click must not reach the delegate; after
    // changeRightButtonClickState(true) the same call counts once.
    screen->rightBtnClickOn();
    EXPECT_EQ(opener->clicks, 0);
    screen->changeRightButtonClickState(true);
    screen->rightBtnClickOn();
    EXPECT_EQ(opener->clicks, 1);
}
