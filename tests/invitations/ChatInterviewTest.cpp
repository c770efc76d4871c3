#include "tests/publishing/PublishFixture.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "invitations/interview/JobCalendarViewController.h"
#include "invitations/interview/JobChatInterNameViewController.h"
#include "invitations/interview/JobChatInterViewController.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/templates/JobNormalPublishNameViewController.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/JobModels.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Keyboard.h"
#include "widgets/popup/IMPopupView.h"

#include <cstdlib>

namespace {

constexpr const char* kChatInterJobsPath = "/doduzor/forwarding/getjoblist";
constexpr const char* kChatInterSendPath = "/tessel/sendinvitation";

// The web API's envelope around a list of positions.
peer::HttpReply chatInterJobsReply(const fd::Value& positions) {
    fd::Value inner{{"resultcode", 0}, {"result", positions}};
    return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", inner.dump()}}.dump());
}

fd::Value chatInterPositions(int count, int from = 0) {
    fd::Value list = fd::Value::array();
    for (int i = from; i < from + count; ++i)
        list.push_back(fd::Value{{"jobid", std::to_string(500 + i)},
                                 {"jobtitle", "职位" + std::to_string(i)},
                                 {"updatetime", "2026-12-" + std::to_string(10 + i % 10)}});
    return list;
}

class ChatInterNameOpener : public JobChatInterNameDelegate {
public:
    void selecteFinishWithNameWithId(const std::string& name, const std::string& id) override {
        picked.emplace_back(name, id);
    }
    std::vector<std::pair<std::string, std::string>> picked;
};

}  // namespace

class ChatInterviewTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        sent_ = fd::NotificationCenter::defaultCenter().observe(
            JobChatInterViewController::kSendNotification, nullptr,
            [this](const fd::Notification& n) { cards.push_back(n.userInfo); });
    }
    void TearDown() override {
        sent_ = {};
        IMChatViewController::registerScreenClass(IMChatViewController::kInterviewFormName, nullptr);
        PublishTest::TearDown();
    }

    // Answers the list pages from `pages` (page 1 first); a page past them is empty.
    void serveJobs(std::vector<fd::Value> pages) {
        http.onHandler("GET", kChatInterJobsPath, [pages](const peer::HttpExchange& request) {
            const size_t page = static_cast<size_t>(std::atoi(request.queryValue("p").c_str()));
            return chatInterJobsReply(page >= 1 && page <= pages.size() ? pages[page - 1] : fd::Value::array());
        });
    }
    void failJobs(const char* message) {
        http.on("GET", kChatInterJobsPath,
                peer::HttpReply::json(fd::Value{{"respCode", 0},
                                                {"respData", fd::Value{{"resultcode", 1}, {"resultmsg", message}}.dump()}}
                                          .dump()));
    }

    // Runs the loop (the rows are made off the main thread) until the condition holds.
    void waitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 100 && !condition(); ++i) {
            settle(0.2);
            fd::RunLoop::main().runUntil(condition, 0.05);
        }
        ASSERT_TRUE(condition());
    }

    std::shared_ptr<JobChatInterNameViewController> openChooser(size_t rows) {
        showRoot();
        chooser = std::make_shared<JobChatInterNameViewController>();
        chooser->delegate = opener;
        rootNav->pushViewController(chooser, false);
        settle();
        waitFor([&] { return chooser->listData.size() == rows; });
        return chooser;
    }

    // Types into the chooser's field as a keyboard does.
    void type(const std::string& text) {
        auto& field = *chooser->nameInput;
        if (!field.isEditing()) field.becomeFirstResponder();
        for (char32_t c : fd::toCodePoints(text)) {
            std::string one;
            fd::appendCodePoint(one, c);
            field.insertText(one);
        }
    }

    // The form as the chat presents it: in a navigation controller of its own over the root.
    std::shared_ptr<JobChatInterViewController> openForm() {
        showRoot();
        JobChatInterViewController::registerWithChat();
        auto made = IMChatViewController::makeScreenNamed(IMChatViewController::kInterviewFormName);
        form = std::dynamic_pointer_cast<JobChatInterViewController>(made);
        EXPECT_TRUE(form);
        if (!form) return nullptr;
        form->userData = fd::Value{{"username", "求职者甲"}, {"userid", "600"}};
        formNav = std::make_shared<IMNavigationController>(form);
        rootNav->presentViewController(formNav, false);
        settle();
        return form;
    }
    void storeDefaults(const fd::Value& values) {
        fd::Value row = values;
        row["type"] = 0;
        ASSERT_TRUE(JobPrivateDBManager::create()->jobDraftsProxy()->insert_DraftsData(row));
    }
    std::shared_ptr<JobPublishCellModel> row(size_t i) const { return form->rowModel(i); }
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    static std::string prompt(int i) {
        return fd::Bundle::main().localizedString("job_chat_inter_prompt_" + std::to_string(i));
    }
    // Fills the rows that pass the checks.
    void fillValid() {
        row(1)->info = std::string("店长");
        row(1)->info_id = std::string("501");
        row(2)->info = std::string("李经理");
        row(3)->info = std::string("13800000000");
        row(4)->info = std::string("北京市朝阳区");
    }
    fd::Value sentQuery() const {
        auto sent = requestsTo(kChatInterSendPath);
        if (sent.empty()) return {};
        fd::Value query = fd::Value::object();
        for (const auto& [name, value] : sent.back().queryPairs()) query[name] = value;
        query.erase("uid");  // the HTTP client's own
        return query;
    }

    std::shared_ptr<ChatInterNameOpener> opener = std::make_shared<ChatInterNameOpener>();
    std::shared_ptr<JobChatInterNameViewController> chooser;
    std::shared_ptr<JobChatInterViewController> form;
    std::shared_ptr<IMNavigationController> formNav;
    std::vector<fd::Value> cards;
    fd::ObserverToken sent_;
};

// ---- the position-name chooser

TEST_F(ChatInterviewTest, ChooserPagesThroughPositionsOnShowUntilAShortPage) {
    serveJobs({chatInterPositions(20), fd::Value::array()});
    openChooser(20);
    EXPECT_EQ(chooser->title(), "选择职位");
    auto first = requestsTo(kChatInterJobsPath);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].queryValue("p"), "1");
    EXPECT_EQ(first[0].queryValue("ps"), "20");
    EXPECT_EQ(first[0].queryValue("jobstate"), "1");
    EXPECT_EQ(first[0].query.find("jobtype"), std::string::npos);
    EXPECT_EQ(first[0].query.find("jobclass"), std::string::npos);
    ASSERT_TRUE(chooser->moreLoadFooterView);
    EXPECT_TRUE(chooser->moreLoadFooterView->superview());

    chooser->hyloRefreshTableFooterDidTriggerRefresh(*chooser->moreLoadFooterView);
    waitFor([&] { return !chooser->moreLoadFooterView; });
    settle();
    EXPECT_EQ(requestsTo(kChatInterJobsPath).back().queryValue("p"), "2");
    EXPECT_EQ(chooser->currentPageNum, 2);
    EXPECT_EQ(chooser->listData.size(), 20u);
    EXPECT_FALSE(chooser->moreLoading);
}

TEST_F(ChatInterviewTest, ChooserRowsShowTheUpdateDay) {
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::string("今天"), "今天"},   {std::string("2026-12-03"), "12-03"}, {std::string("null"), ""},
        {std::string("NULL"), ""},       {std::string("(null)"), ""},         {std::string("12-03"), ""},
        {std::string("2026-12-03-1"), ""}, {std::string(""), ""},             {std::nullopt, ""},
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(JobChatInterNameViewController::updateDayText(stored), shown) << stored.value_or("<none>");

    serveJobs({fd::Value{{{"jobid", "7"}, {"jobtitle", "厨师"}, {"updatetime", "今天"}},
                         {{"jobid", "8"}, {"jobtitle", "服务员"}, {"updatetime", "2026-11-30"}}}});
    openChooser(2);
    EXPECT_FALSE(chooser->moreLoadFooterView);  // a short first page has no footer
    chooser->listView->reloadData();
    ui::drive::settle();
    auto cell = dynamic_cast<JobNormalPublishNameTableViewCell*>(chooser->listView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel->text(), "服务员");
    EXPECT_EQ(cell->infoLabel->text(), "11-30");
    ui::Renderer::saveScreenshotIfRequested(*window, "interview-position-chooser");

    // Picking a row hands back its title and id and goes back.
    chooser->didSelectRowAtIndexPath(*chooser->listView, {0, 0});
    settle();
    ASSERT_EQ(opener->picked.size(), 1u);
    EXPECT_EQ(opener->picked[0], (std::pair<std::string, std::string>{"厨师", "7"}));
    EXPECT_EQ(rootNav->topViewController(), rootNav->viewControllers().front().get());
}

TEST_F(ChatInterviewTest, ChooserFailuresHintOnThePageOneAndAskAgainForALaterPage) {
    failJobs("查询失败");
    openChooser(0);
    EXPECT_EQ(hint(), "查询失败");
    EXPECT_EQ(chooser->currentPageNum, 1);

    serveJobs({chatInterPositions(20)});
    chooser->initData();
    waitFor([&] { return chooser->listData.size() == 20; });
    IMUIUtility::resetForTesting();
    failJobs("查询失败");
    chooser->hyloRefreshTableFooterDidTriggerRefresh(*chooser->moreLoadFooterView);
    settle();
    EXPECT_EQ(chooser->currentPageNum, 1);  // the same page is asked for next time
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(chooser->listData.size(), 20u);
    EXPECT_FALSE(chooser->moreLoading);
    serveJobs({chatInterPositions(20), chatInterPositions(3, 20)});
    chooser->hyloRefreshTableFooterDidTriggerRefresh(*chooser->moreLoadFooterView);
    waitFor([&] { return chooser->listData.size() == 23; });
    EXPECT_EQ(requestsTo(kChatInterJobsPath).back().queryValue("p"), "2");
}

TEST_F(ChatInterviewTest, ChooserCutsTypedNamesAtTwelveUnits) {
    serveJobs({});
    openChooser(0);
    auto& field = *chooser->nameInput;
    EXPECT_EQ(chooser->submitButton->currentTitleColor(), ColorAdditions::colorWithHex(0x808080));
    EXPECT_FALSE(chooser->submitButton->isUserInteractionEnabled());

    type("abcdefghijklm");
    EXPECT_EQ(field.text(), "abcdefghijkl");
    EXPECT_EQ(chooser->inputString, "abcdefghijkl");
    EXPECT_EQ(chooser->submitButton->currentTitleColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_TRUE(chooser->submitButton->isUserInteractionEnabled());
    EXPECT_TRUE(field.clear());
    EXPECT_FALSE(chooser->submitButton->isUserInteractionEnabled());

    // The Chinese keyboard: no cut while a syllable is composed, then on commit.
    ui::Keyboard::shared().setInputLanguage("zh-Hans");
    type("一二三四五六七八九十甲");
    field.setMarkedText("yi");
    field.setMarkedText("yis");
    EXPECT_EQ(field.text(), "一二三四五六七八九十甲yis");
    EXPECT_EQ(chooser->inputString, "一二三四五六七八九十甲yis");
    field.insertText("乙丙");
    EXPECT_EQ(field.text(), "一二三四五六七八九十甲乙");

    // Never half a surrogate pair: eleven units and an emoji keep the eleven.
    EXPECT_TRUE(field.clear());
    type("一二三四五六七八九十甲😀");
    EXPECT_EQ(field.text(), "一二三四五六七八九十甲");
    EXPECT_EQ(fd::utf16Length(*chooser->inputString), 11u);
}

TEST_F(ChatInterviewTest, ChooserConfirmsATypedNameWithIdZero) {
    serveJobs({fd::Value{{{"jobid", "7"}, {"jobtitle", "厨师"}, {"updatetime", "今天"}}}});
    openChooser(1);
    chooser->submitButtonClickHandler();  // nothing typed
    EXPECT_EQ(hint(), JobChatInterNameViewController::kShortNameHint);
    type("厨");
    chooser->submitButtonClickHandler();
    EXPECT_EQ(hint(), JobChatInterNameViewController::kShortNameHint);
    EXPECT_TRUE(opener->picked.empty());
    EXPECT_EQ(rootNav->topViewController(), chooser.get());

    // The title of a listed position, typed, is still a typed name.
    type("师");
    chooser->submitButtonClickHandler();
    settle();
    ASSERT_EQ(opener->picked.size(), 1u);
    EXPECT_EQ(opener->picked[0], (std::pair<std::string, std::string>{"厨师", "0"}));
    EXPECT_NE(rootNav->topViewController(), chooser.get());
}

TEST_F(ChatInterviewTest, ChooserListMakesRoomForTheKeyboard) {
    serveJobs({});
    openChooser(0);
    const double full = chooser->view()->bounds().height() - 44;
    EXPECT_DOUBLE_EQ(chooser->listView->frame().height(), full);
    chooser->nameInput->becomeFirstResponder();
    settle();
    EXPECT_TRUE(chooser->isShowKeyboard);
    EXPECT_DOUBLE_EQ(chooser->listView->frame().height(), full - ui::Keyboard::shared().height());
    chooser->view()->endEditing(true);
    settle();
    EXPECT_FALSE(chooser->isShowKeyboard);
    EXPECT_DOUBLE_EQ(chooser->listView->frame().height(), full);
}

// ---- the invitation form

TEST_F(ChatInterviewTest, FormPrefillsFromDefaultsAndTheLatestPositionAndSendsTheCard) {
    storeDefaults({{"contactperson", "王经理"}, {"phone", "010-88886666"}, {"address", "北京市朝阳区建国路"},
                   {"addressid", "77"}, {"circleid", "3005"}, {"localid", "1142"}, {"latitude", 39.9},
                   {"longitude", 116.4}});
    fd::Value latest{{{"jobid", "901"}, {"jobtitle", "店长"}, {"joburl", "http://jobs/901"}, {"murl", "null"},
                      {"sal", "5000-8000"}, {"jobtype", 1}}};
    http.onHandler("GET", kChatInterJobsPath, [latest](const peer::HttpExchange&) { return chatInterJobsReply(latest); });
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), fd::Bundle::main().localizedString("job_chat_inter_title"));
    auto ask = requestsTo(kChatInterJobsPath);
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_EQ(ask[0].queryValue("p"), "1");
    EXPECT_EQ(ask[0].queryValue("ps"), "1");
    EXPECT_EQ(ask[0].queryValue("jobstate"), "1");
    EXPECT_EQ(form->isLoading, 2);
    EXPECT_FALSE(IMUIUtility::loadingView());
    const std::vector<int64_t> types{1, 0, 9, 10, 7};
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(row(i)->type, types[i]);
    EXPECT_EQ(row(0)->info, JobChatInterViewController::kDefaultTime);
    EXPECT_EQ(row(1)->info, "店长");
    EXPECT_EQ(row(1)->info_id, "901");
    EXPECT_EQ(row(2)->info, "王经理");
    EXPECT_EQ(row(3)->info, "010-88886666");
    EXPECT_EQ(row(4)->info, "北京市朝阳区建国路");
    EXPECT_EQ(row(4)->info_id, "77");

    // The time chooser in its pop-up; its answer becomes the first row.
    form->didSelectRowAtIndexPath(*form->listView, {0, 0});
    settle();
    ASSERT_TRUE(form->popView);
    ui::Renderer::saveScreenshotIfRequested(*window, "chat-interview-form-time");
    form->selectedFinishWithType(fd::Value{{"timedata", "12月16日9时"}, {"selectdata", {"1", "9", "0"}}}, 0);
    form->popView->dissmisPopupViewWithAnimated(false);
    settle();
    EXPECT_EQ(row(0)->info, "12月16日9时");
    ui::Renderer::saveScreenshotIfRequested(*window, "chat-interview-form");

    form->submitClickHandler();
    settle();
    fd::RunLoop::main().runUntilIdle();
    fd::Value query = sentQuery();
    EXPECT_EQ(query, (fd::Value{{"touid", "600"}, {"time", "12月16日9时"}, {"jobname", "店长"}, {"jobid", "901"},
                                {"contact", "王经理"}, {"phone", "010-88886666"}, {"address", "北京市朝阳区建国路"},
                                {"localid", "3005"}, {"latitude", "39.9"}, {"longitude", "116.4"},
                                {"joburl", "http://jobs/901"}, {"murl", ""}, {"sal", "5000-8000"}, {"jobtype", "1"}}));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]["company"], "演示公司");
    EXPECT_EQ(cards[0]["jobname"], "店长");
    EXPECT_EQ(cards[0]["time"], "12月16日9时");
    EXPECT_EQ(cards[0]["murl"], "");
    EXPECT_FALSE(rootNav->presentedViewController());
    EXPECT_FALSE(IMUIUtility::loadingView());
}

TEST_F(ChatInterviewTest, FormChecksTheRowsInOrder) {
    serveJobs({});
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(row(1)->info, std::nullopt);  // no position on show
    const std::string longAddress(51, 'a');
    struct Case {
        const char* position;
        const char* contact;
        const char* phone;
        const char* address;
        std::string hint;
    };
    const Case cases[] = {
        {"", "", "13800000000", "北京市朝阳区", prompt(1)},  // the position first, then the contact
        {"店长", "", "13800000000", "北京市朝阳区", prompt(2)},
        {"店长", "李", "13800000000", "北京市朝阳区", "联系人只能填写2-6个字"},
        {"店长", "李经理王经理张", "13800000000", "北京市朝阳区", "联系人只能填写2-6个字"},
        {"店长", "李经1", "13800000000", "北京市朝阳区", "联系人姓名只能填写汉字和字母"},
        {"店长", "李 理", "13800000000", "北京市朝阳区", "联系人姓名只能填写汉字和字母"},
        {"店长", "李经理", "", "北京市朝阳区", prompt(3)},
        {"店长", "李经理", "12800000000", "北京市朝阳区", "请填写有效电话号码"},
        {"店长", "李经理", "1380000000", "北京市朝阳区", "请填写有效电话号码"},
        {"店长", "abcdef", "010-88886666", "", prompt(4)},
        {"店长", "李经", "4001234567-12", "朝阳区", "工作地点只能填写4-50个字"},
        {"店长", "李经", "95013123456", longAddress.c_str(), "工作地点只能填写4-50个字"},
    };
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        row(1)->info = std::string(c.position);
        row(1)->info_id = std::string(*c.position ? "501" : "");
        row(2)->info = std::string(c.contact);
        row(3)->info = std::string(c.phone);
        row(4)->info = std::string(c.address);
        form->submitClickHandler();
        EXPECT_EQ(hint(), c.hint) << c.contact << " " << c.phone << " " << c.address;
        EXPECT_FALSE(IMUIUtility::loadingView());
    }
    settle();
    EXPECT_TRUE(requestsTo(kChatInterSendPath).empty());
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(rootNav->presentedViewController());

    // Six Latin letters, a 400 number with its extension and an address of 50 pass.
    row(2)->info = std::string("abcdef");
    row(3)->info = std::string("4001234567-12");
    row(4)->info = fd::fromCodePoints(std::u32string(50, U'路'));
    EXPECT_EQ(form->checkedQuery().failure, std::nullopt);
}

TEST_F(ChatInterviewTest, FormSendsTheBusinessCircleThenTheDistrictAsThePlace) {
    serveJobs({});
    openForm();
    ASSERT_TRUE(form);
    fillValid();
    struct Case {
        fd::Value selected;
        const char* localid;
        const char* latitude;
    };
    const Case cases[] = {
        {fd::Value{{"circleid", "3005"}, {"localid", "1142"}, {"latitude", "39.9"}}, "3005", "39.9"},
        {fd::Value{{"circleid", ""}, {"localid", "1142"}}, "0", "0"},
        {fd::Value{{"circleid", nullptr}, {"localid", "1142"}}, "0", "0"},
        {fd::Value{{"localid", "1142"}}, "1142", "0"},
        {fd::Value{{"localid", "(null)"}}, "0", "0"},
        {fd::Value::object(), "0", "0"},
    };
    for (const auto& c : cases) {
        form->selectedData = c.selected;
        auto check = form->checkedQuery();
        ASSERT_EQ(check.failure, std::nullopt);
        EXPECT_EQ(ValueReading::description(check.query["localid"]), c.localid) << c.selected.dump();
        EXPECT_EQ(ValueReading::description(check.query["latitude"]), c.latitude) << c.selected.dump();
        EXPECT_FALSE(check.query.contains("joburl"));
        EXPECT_FALSE(check.query.contains("jobtype"));
    }

    // A place chosen on the work-place screen replaces the defaults and refills its row.
    auto place = std::make_shared<IMPubAddressDataModel>();
    place->cityId = std::string("1");
    place->areaId = std::string("1142");
    place->detailAddress = std::string("北京市海淀区中关村");
    place->curCoordinate = {40.0, 116.3};
    form->selectedData = fd::Value{{"circleid", "3005"}, {"address", "旧地址"}};
    form->finishWorkPlaceWithDetailModel(place);
    EXPECT_EQ(row(4)->info, "北京市海淀区中关村");
    auto check = form->checkedQuery();
    EXPECT_EQ(check.query["localid"], "1142");  // no business circle chosen
    EXPECT_EQ(check.query["latitude"], 40.0);
    EXPECT_EQ(check.query["address"], "北京市海淀区中关村");
}

TEST_F(ChatInterviewTest, FormTakesATypedPositionAndSendsTheCardWhateverTheReply) {
    http.on("GET", kChatInterJobsPath, peer::HttpReply::text("busy", "text/plain", 500));
    http.on("GET", kChatInterSendPath,
            peer::HttpReply::json(fd::Value{{"resultcode", 1}, {"resultmsg", "邀请失败"}}.dump()));
    IMMemMgr::sharedInstance().zpVipInfo->companyname = std::string("");
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->isLoading, 2);
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_EQ(row(1)->info, std::nullopt);

    // The position row opens the chooser; a typed name comes back with the id "0".
    serveJobs({});
    form->didSelectRowAtIndexPath(*form->listView, {0, 1});
    settle();
    auto* pushed = dynamic_cast<JobChatInterNameViewController*>(formNav->topViewController());
    ASSERT_TRUE(pushed);
    pushed->nameInput->becomeFirstResponder();
    pushed->nameInput->insertText("面点师");
    pushed->submitButtonClickHandler();
    settle();
    EXPECT_EQ(formNav->topViewController(), form.get());
    EXPECT_EQ(row(1)->info, "面点师");
    EXPECT_EQ(row(1)->info_id, "0");

    row(2)->info = std::string("李经理");
    row(3)->info = std::string("13800000000");
    row(4)->info = std::string("北京市朝阳区");
    form->submitClickHandler();
    settle();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sentQuery()["jobname"], "面点师");
    EXPECT_EQ(sentQuery()["jobid"], "0");
    EXPECT_EQ(sentQuery()["time"], JobChatInterViewController::kDefaultTime);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]["company"], "demo");  // no company name: the account
    EXPECT_EQ(cards[0]["jobid"], "0");
    EXPECT_FALSE(cards[0].contains("joburl"));
    EXPECT_FALSE(rootNav->presentedViewController());
}

TEST_F(ChatInterviewTest, FormCancelClosesWithoutSending) {
    serveJobs({});
    openForm();
    ASSERT_TRUE(form);
    form->backCloseHander();
    settle();
    EXPECT_FALSE(rootNav->presentedViewController());
    EXPECT_TRUE(requestsTo(kChatInterSendPath).empty());
    EXPECT_TRUE(cards.empty());
}
