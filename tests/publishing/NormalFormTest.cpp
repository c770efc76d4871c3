/*
 * Drives a real normal publish form against a local HTTP peer and checks which rows it shows,
 * where their values come from, what stops a publication, what is sent and what is kept as a
 * draft. Tests mostly write into the row models instead of typing, then tap publish or leave
 * through the window. Account flags, the device's place and the stores are shared state, so each
 * test sets the account or place it depends on before opening the form. Calls that start requests
 * or animations are followed by settling before the result is read.
 */
#include "NormalFormFixture.h"

#include "account/binding/JobMonkeyKingView.h"
#include "base/ValueReading.h"
#include "net/location/JobLocationMgr.h"
#include "publishing/form/JobPublishFormCheck.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/PickerView.h"
#include "peers/http/publishing/PostingReplies.h"
#include "widgets/popup/IMPopupView.h"

namespace {

class NormalForm : public NormalFormTest {
protected:
    // The location manager is a shared instance and two tests here give it a place. Without the
    // reset that place would still be there for the next test's form.
    void SetUp() override {
        NormalFormTest::SetUp();
        JobLocationMgr::sharedInstance().addressModel.reset();
    }
};

}  // namespace

TEST_F(NormalForm, TemplatesShowTheirRowsInDisplayOrder) {
    // Three inputs choose the template: whether the account has a company, whether the picked job
    // has an id, and isSelect. In these cases an account with a company gets the even template of
    // a pair and one without gets the odd one.
    struct FormTemplateCase {
        bool company;
        std::optional<std::string> jobid;
        bool isSelect;
        int64_t templateId;
        std::vector<int64_t> types;
    };
    // Row 11 stands between 2 and 3, so the display order is not the numeric order. Template 3 is
    // template 2 plus row 8, while templates 1 and 5 add rows 7, 8 and 10 to templates 0 and 4.
    const FormTemplateCase cases[] = {
        {true, "2101", false, 0, {0, 1, 2, 3}},
        {false, "2101", false, 1, {0, 1, 2, 3, 7, 8, 10}},
        {true, "2101", true, 2, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {false, "2101", true, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {true, std::nullopt, false, 4, {0, 1, 2, 11, 3}},
        {false, std::nullopt, false, 5, {0, 1, 2, 11, 3, 7, 8, 10}},
    };
    for (const auto& c : cases) {
        setCompany(c.company);
        openForm();
        // Runs for both kinds of account, so template 0 does not depend on the company flag until
        // a job is picked.
        EXPECT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 3})) << "no draft: template 0";
        form->jobNameSelectedData(pickedJob(c.jobid, "销售代表", c.isSelect));
        settle();
        EXPECT_EQ(form->publishTemplateId, c.templateId);
        EXPECT_EQ(rowTypes(), c.types) << c.templateId;
        // Ends this round's form so that the next case starts from a newly built one.
        rootNav->dismissViewController(false);
        settle();
    }
}

TEST_F(NormalForm, FirstValuesComeFromTheDraftThenThePickedJob) {
    setCompany(false);
    // The draft's publishType 3 selects the template by itself; no job has been picked at this
    // point.
    openForm(formTemplate3Draft());
    EXPECT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(info(0), "销售代表");
    EXPECT_EQ(info(2), "五险一金, 包吃");
    EXPECT_EQ(infoId(2), "1|2");
    EXPECT_EQ(info(4), "5");
    EXPECT_EQ(info(5), "大专");
    EXPECT_EQ(info(9), "王五");
    EXPECT_EQ(form->draftData["type"], 0) << "a built form treats its draft as defaults";

    // The same template again: only the job's rows change; a salary "(null)" means negotiable.
    row(4)->info = "8";
    // An id with isSelect on an account without company leads to template 3 again, so this pick
    // changes values and not the set of rows.
    auto job = pickedJob("2102", "电话销售", true);
    job->sal = "(null)";
    job->salid = "7";
    job->jobinfo = "电话回访客户";
    form->jobNameSelectedData(job);
    settle();
    EXPECT_EQ(info(0), "电话销售");
    EXPECT_EQ(info(1), "面议");
    // The job's salid "7" is not used: the text "(null)" decides, and the id becomes the
    // negotiable pair.
    EXPECT_EQ(infoId(1), "面议-面议");
    EXPECT_EQ(info(2), "五险一金, 包吃");
    EXPECT_EQ(info(3), "电话回访客户");
    EXPECT_EQ(info(4), "8") << "typed values stay";
}

// The salary wheel opens on the level the salary row holds; a row saying negotiable opens it on
// the first level.
TEST_F(NormalForm, TheSalaryWheelOpensOnTheRowsLevel) {
    struct Case {
        std::optional<std::string> sal, salid;
        int startRow;
    };
    peer::installPostingReplies(http);
    // The wheel row is not the id: id 3 opens row 1 and id 4 opens row 2. In the last case id 7
    // has no effect, because the text "(null)" makes the row negotiable and the wheel starts at 0.
    for (const Case& c : {Case{"2000-3000元", "3", 1}, Case{"3000-5000元", "4", 2}, Case{"(null)", "7", 0}}) {
        openForm();
        auto job = pickedJob("2101", "理货员", true);
        job->sal = c.sal;
        job->salid = c.salid;
        form->jobNameSelectedData(job);
        settle();
        // tapRow takes a position in the list, not a type. For the salary row both are 1.
        form->tapRow(1);
        settle();
        settle();
        ASSERT_TRUE(form->popView && form->popView->window()) << c.salid.value_or("");
        auto* wheel = ui::drive::find<ui::PickerView>(*form->popView);
        ASSERT_NE(wheel, nullptr) << c.salid.value_or("");
        EXPECT_EQ(wheel->selectedRowInComponent(0), c.startRow) << c.salid.value_or("");
        // The popup goes before the form under it, without animation, so the next round cannot
        // find the old wheel.
        if (form->popView) form->popView->dissmisPopupViewWithAnimated(false);
        rootNav->dismissViewController(false);
        settle();
    }
}

TEST_F(NormalForm, ValidationStopsAtTheFirstFailingRowInDisplayOrder) {
    setCompany(true);
    openForm();
    // Both rows are invalid, but only the prompt of row 0 is expected, since it comes first on
    // screen.
    row(0)->info = "";
    row(1)->info = "";
    tapPublish();
    EXPECT_TRUE(requestsTo(peer::PublishService::kPublishPath).empty());
    EXPECT_TRUE(shows(row(0)->prompt.value_or(""))) << ui::drive::dump(*window);

    // Rows 0 and 1 now pass and row 2 is left untouched, so the check gets as far as row 3. Its
    // 2001 characters are one over the limit of 2000.
    row(0)->info = "销售代表";
    row(1)->info = "面议";
    row(1)->info_id = "面议-面议";
    row(3)->info = std::string(2001, 'a');
    tapPublish();
    EXPECT_TRUE(requestsTo(peer::PublishService::kPublishPath).empty());
    EXPECT_TRUE(shows("职位描述不能超过2000字，请勿填写电话/QQ等联系方式"));
}

TEST_F(NormalForm, APublicationSendsTheRowsAndKeepsItsDefaults) {
    setCompany(false);
    IMMemMgr::sharedInstance().zpVipInfo->isvip = 1;
    openForm(formTemplate3Draft());
    // The reply will carry the flag 0 and the percentage "60"; both are looked up after the
    // publication, one in the manager and one in the key-value store.
    publish->setCompanyPercent(0, "60");
    tapPublish();
    auto fields = sent();
    ASSERT_FALSE(fields.empty()) << ui::drive::dump(*window);
    EXPECT_EQ(fields["title"], "销售代表");
    // The title and the contact person each go out under two field names, and both names must
    // carry the same value.
    EXPECT_EQ(fields["jobname"], "销售代表");
    EXPECT_EQ(fields["contactperson"], "王五");
    EXPECT_EQ(fields["contact"], "王五");
    // The percent sign is escaped in the value itself: the defaults checked below hold the same
    // "10%25", so this is not just the encoding of the request.
    EXPECT_EQ(fields["jobcontent"], "负责销售，提成10%25");
    EXPECT_EQ(fields["welfareid"], "1|2");
    EXPECT_EQ(fields["source"], "6");
    EXPECT_EQ(fields["PostSourceID"], "29000014");
    EXPECT_FALSE(fields["appmac"].empty());
    EXPECT_EQ(fields["cityid"], "1");
    EXPECT_EQ(fields["phone"], "13800138000");
    EXPECT_EQ(fields.count("jobtypeid"), 0u) << "no job was picked since the form opened";

    // The account now has a company; the unsent form is gone and the defaults hold what was sent.
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    EXPECT_EQ(vip->createqy, 1);
    EXPECT_EQ(vip->phone, "13800138000");
    EXPECT_EQ(vip->contact, "王五");
    EXPECT_TRUE(drafts(1).empty());
    auto defaults = drafts(0);
    ASSERT_EQ(defaults.size(), 1u);
    // Compared as text, so the check does not depend on whether the store gives the id back as a
    // number or a string.
    EXPECT_EQ(ValueReading::description(defaults[0]["PostSourceID"]), "29000014");
    EXPECT_EQ(defaults[0]["jobcontent"], "负责销售，提成10%25");
    EXPECT_TRUE(defaults[0].contains("appmac"));
    auto& manager = JobPublishMgr::sharePublishManager();
    EXPECT_EQ(manager.fromType(), 101);
    EXPECT_EQ(manager.companyPercentFlag, 0) << "companyper 0";
    auto values = IMPrivateDatabaseManageObject::create();
    EXPECT_EQ(values->keyValueProxy->stringForKey(std::string("Job_CompanyInfo_per")), "60");
    auto history = JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy("history", true);
    ASSERT_EQ(history.size(), 1u);
    // The history entry keeps the job title as its name and the title's pinyin, without tones or
    // spaces, as its code.
    EXPECT_EQ(history[0]->typeName, "销售代表");
    EXPECT_EQ(history[0]->typeCode, "xiaoshoudaibiao");

    // The next form of this account uses the templates of an account with a company.
    openForm();
    // The same kind of pick gave template 3 while the account had no company. The publication set
    // createqy to 1, so it now gives template 2.
    form->jobNameSelectedData(pickedJob("2101", "销售代表", true));
    EXPECT_EQ(form->publishTemplateId, 2);
}

TEST_F(NormalForm, ACaptchaRefusalIsSentAgainWithTheVerifiedPhone) {
    setCompany(false);
    openForm(formTemplate3Draft());
    // These two codes in the refusal bring up the captcha view; the next test refuses without them
    // and gets only the message.
    publish->setRefusal({{"gokucode", "3"}, {"gokuphone", "13800138000"}}, "请输入验证码");
    tapPublish();
    ASSERT_EQ(requestsTo(peer::PublishService::kPublishPath).size(), 1u);
    EXPECT_FALSE(ui::drive::findAll<JobMonkeyKingView>(*window).empty()) << "the captcha view is up";
    EXPECT_FALSE(drafts(0).size()) << "nothing kept on a refusal";

    // The binding manager confirms with what the captcha produced.
    form->monkeyKingConfirmPressedWithDict({{"phone", "13912345678"}, {"captchaid", "c1"}, {"captchainput", "8k3d"}});
    settle();
    // Index 1 is the second request, the one sent after the captcha was confirmed.
    auto fields = sent(1);
    EXPECT_EQ(fields["phone"], "13912345678") << "the verified phone, not the row's";
    EXPECT_EQ(fields["captchaid"], "c1");
    EXPECT_EQ(fields["captchainput"], "8k3d");
    EXPECT_EQ(fields["title"], "销售代表");
    // createqy turns 1 after an accepted publication, so this shows that the second request went
    // through.
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->createqy, 1);
}

TEST_F(NormalForm, ARefusalWithoutBindingCodesShowsTheMessage) {
    setCompany(false);
    openForm(formTemplate3Draft());
    publish->setRefusal({{"jobid", "1"}}, "职位名称重复");
    tapPublish();
    EXPECT_TRUE(shows("职位名称重复"));
    // A refusal must leave the account as it was, and the form that was refused is not stored as a
    // draft either.
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->createqy, 0);
    EXPECT_EQ(drafts(1).size(), 0u);
}

TEST_F(NormalForm, SavingADraftReplacesTheOneUnsentForm) {
    setCompany(true);
    // Type 0 makes these values defaults, not an unsent form. Rows for the phone, the contact
    // person and the place do not exist in template 0, so the save has to carry them over from
    // here.
    fd::Value defaults = {{"type", 0},
                          {"phone", "13800138000"},
                          {"contactperson", "王五"},
                          {"address", "东城区东长安街1号"},
                          {"addressid", "0"},
                          {"latitude", "39.915000"},
                          {"longitude", "116.404000"},
                          {"cityid", "1"}};
    // Two rounds with different titles show the replacement: if saving only added rows, two drafts
    // would remain, and if the first were kept, the title would be 销售代表.
    for (int round = 0; round < 2; ++round) {
        openForm(defaults);
        row(0)->info = round == 0 ? "销售代表" : "电话销售";
        leaveBy(1);
        EXPECT_EQ(rootNav->presentedViewController(), nullptr) << "the form is dismissed";
    }
    auto saved = drafts(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["title"], "电话销售");
    EXPECT_EQ(ValueReading::description(saved[0]["publishType"]), "0");
    // Template 0 hides them, yet the draft keeps the phone, the place and the contact person.
    EXPECT_EQ(saved[0]["phone"], "13800138000");
    EXPECT_EQ(saved[0]["contactperson"], "王五");
    EXPECT_EQ(saved[0]["address"], "东城区东长安街1号");
    EXPECT_EQ(saved[0]["latitude"], "39.915000");
    // The unsent form opens with what was saved.
    openForm(saved[0]);
    EXPECT_EQ(info(0), "电话销售");
}

// A draft row stored without time is still the one unsent form the next save replaces.
TEST_F(NormalForm, SavingReplacesAnUnsentFormStoredWithoutTime) {
    setCompany(true);
    {
        // The inner block ends the use of this database manager before the form opens and works
        // with the same table.
        auto db = JobPrivateDBManager::create();
        auto proxy = db->jobDraftsProxy();
        // Only type and content are given, so time stays null. The content goes through
        // encodeContent because the proxy has to be able to read it back.
        ASSERT_TRUE(proxy->excuteUpdateSqlWithArrParameter(
            "insert into jobdrafts (type, content) values (1, ?)",
            fd::Value::array({JobDBDraftsProxy::encodeContent({{"title", "销售代表"}, {"publishType", 0}})})));
    }
    auto stored = drafts(1);
    ASSERT_EQ(stored.size(), 1u);
    openForm(stored[0]);
    EXPECT_EQ(info(0), "销售代表");
    row(0)->info = "电话销售";
    leaveBy(1);
    auto saved = drafts(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["title"], "电话销售");
}

// The place values come from the draft whenever there is one, never half from the device.
TEST_F(NormalForm, ADraftWithoutCoordinatesKeepsItsPlaceValues) {
    setCompany(false);
    // The device's place has the same city as the draft but another street and a coordinate, so
    // any value taken from it would show up in the saved address or latitude.
    auto located = std::make_shared<IMPubAddressDataModel>();
    located->cityId = "1";
    located->detailAddress = "西城区西单北大街1号";
    located->curCoordinate = {39.91, 116.37};
    JobLocationMgr::sharedInstance().addressModel = located;
    openForm({{"type", 0}, {"address", "东城区东长安街1号"}, {"addressid", "0"}, {"cityid", "1"}, {"localid", "2"}});
    leaveBy(1);
    auto saved = drafts(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["address"], "东城区东长安街1号");
    EXPECT_EQ(saved[0]["cityid"], "1");
    EXPECT_EQ(saved[0]["localid"], "2");
    EXPECT_EQ(saved[0].count("latitude"), 0u) << "not the device's coordinates under the draft's address";
}

TEST_F(NormalForm, ThePlaceChosenAfterTheCityAlertShowsAtOnceAndIsSent) {
    setCompany(true);
    auto located = std::make_shared<IMPubAddressDataModel>();
    // The device is in city 2 while the defaults below say city 1. This difference is what makes
    // the form ask before it publishes.
    located->cityId = "2";
    located->cityName = "上海";
    located->detailAddress = "黄浦区南京东路1号";
    located->curCoordinate = {31.23, 121.47};
    JobLocationMgr::sharedInstance().addressModel = located;
    fd::Value defaults = {{"type", 0}, {"latitude", "39.915000"}, {"longitude", "116.404000"}, {"cityid", "1"},
                          {"address", "东城区东长安街1号"}, {"phone", "13800138000"}, {"contactperson", "王五"}};
    openForm(defaults);
    // The rows must pass validation first, otherwise the tap would end in a hint and the alert
    // would not appear.
    row(0)->info = "销售代表";
    row(1)->info = "面议";
    row(3)->info = "负责销售";
    ASSERT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 3}));
    tapPublish();
    EXPECT_TRUE(requestsTo(peer::PublishService::kPublishPath).empty()) << "the alert waits";
    // The button is found by its localized title, so the test holds in whichever language the
    // bundle gives.
    ASSERT_TRUE(ui::drive::tapAlertButton(fd::Bundle::main().localizedString("job_publish_alert_yes")));
    settle();
    EXPECT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 3, 7})) << "the work place shows at once";
    EXPECT_EQ(info(0), "销售代表");
    EXPECT_EQ(info(3), "负责销售");
    // Answering yes also pushes the place chooser onto the form's own navigation controller, over
    // the form.
    auto* chooser = dynamic_cast<IMPubChooseWorkPlaceViewController*>(formNav->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->fromType, 1);

    // Copies the device's place, keeping city 2 and the coordinate, and changes the street, area
    // and business ids, so the fields sent can be told from those of the device.
    auto place = std::make_shared<IMPubAddressDataModel>(*located);
    place->detailAddress = "黄浦区南京东路100号";
    place->areaId = "21";
    place->bussId = "210";
    // Calls the form directly with the chosen place in the chooser's stead. The navigation
    // controller must come to rest before the chooser is popped, since its push may still be
    // running.
    form->finishWorkPlaceWithDetailModel(place);
    settled::untilSettled(*formNav);
    formNav->popViewController(false);
    settle();
    EXPECT_EQ(info(7), "黄浦区南京东路100号");
    tapPublish();
    auto fields = sent();
    ASSERT_FALSE(fields.empty()) << "no second alert";
    EXPECT_EQ(fields["address"], "黄浦区南京东路100号");
    // The chosen place replaces the defaults as a whole: city 2 instead of 1, localid from areaId,
    // and the coordinate written with six decimals, 31.23 as "31.230000".
    EXPECT_EQ(fields["cityid"], "2");
    EXPECT_EQ(fields["localid"], "21");
    EXPECT_EQ(fields["latitude"], "31.230000");
    EXPECT_EQ(fields.count("phone"), 0u) << "template 0 sends no phone";
}

// A publish tap without any place marks the form changed; template 0 then shows the work place,
// but template 4 keeps its rows and publishes without one.
TEST_F(NormalForm, Template4ShowsNoWorkPlaceAfterATapWithoutPlace) {
    setCompany(true);
    openForm();
    // A job without an id on an account with a company gives template 4.
    form->jobNameSelectedData(pickedJob(std::nullopt, "店长助理"));
    settle();
    ASSERT_EQ(form->publishTemplateId, 4);
    tapPublish();
    EXPECT_TRUE(requestsTo(peer::PublishService::kPublishPath).empty()) << "the salary is missing";
    // A job with an id moves the form to template 0, where the earlier tap now shows as the extra
    // row 7.
    form->jobNameSelectedData(pickedJob("2101", "销售代表"));
    settle();
    EXPECT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 3, 7}));
    form->jobNameSelectedData(pickedJob(std::nullopt, "店长助理"));
    settle();
    ASSERT_EQ(form->publishTemplateId, 4);
    // Going back to template 4 must drop row 7 again, although the form still counts as changed.
    EXPECT_EQ(rowTypes(), (std::vector<int64_t>{0, 1, 2, 11, 3}));
    row(1)->info = "面议";
    row(3)->info = "协助店长管理门店";
    // The category row needs a value here because the picked job has no id to supply one.
    row(11)->info = "店长/卖场经理";
    row(11)->info_id = "3301";
    tapPublish();
    auto fields = sent();
    ASSERT_FALSE(fields.empty()) << ui::drive::dump(*window);
    EXPECT_EQ(fields["title"], "店长助理");
}

TEST_F(NormalForm, TheCategoryRowWinsOverThePickedJobInTemplates4And5) {
    setCompany(true);
    openForm();
    form->jobNameSelectedData(pickedJob(std::nullopt, "店长助理"));
    settle();
    ASSERT_EQ(form->publishTemplateId, 4);
    auto chosen = std::make_shared<IMPubJobTypeDataModel>();
    chosen->jobid = "3301";
    chosen->jobtypecontent = "店长/卖场经理";
    chosen->parented = "33";
    form->tapRow(3);  // the category row, after the welfare row
    settle();
    // Hands over the category as its chooser would. The picked job has no id, so row 11 is the
    // only source of the id 3301 found in the draft below.
    form->selectedFinishWithType(std::any(chosen), 204);
    EXPECT_EQ(info(11), "店长/卖场经理");
    row(1)->info = "面议";
    row(3)->info = "协助店长管理门店";

    leaveBy(1);
    auto saved = drafts(1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["jobtypeid"], "3301");
    EXPECT_EQ(saved[0]["jobtype"], "店长/卖场经理");

    openForm(saved[0]);
    // The saved publishType brings back template 4 before any job is picked.
    EXPECT_EQ(form->publishTemplateId, 4);
    form->jobNameSelectedData(pickedJob(std::nullopt, "店长助理"));
    settle();
    // Only the category is filled in again. The salary and the job description come from the saved
    // draft, and the publication passes with them.
    row(11)->info = "店长/卖场经理";
    row(11)->info_id = "3301";
    tapPublish();
    auto fields = sent();
    ASSERT_FALSE(fields.empty()) << ui::drive::dump(*window);
    EXPECT_EQ(fields["jobtypeid"], "3301");
    EXPECT_EQ(fields["jobtype"], "店长/卖场经理");
    // The title still comes from the picked job; only the category fields come from row 11.
    EXPECT_EQ(fields["title"], "店长助理");
}

// With TESSEL_SCREENSHOT_DIR set: the form of an account without company, for a listed category
// (template 1) and for one that asks for requirements (template 3).
TEST_F(NormalForm, PicturesOfTemplates1And3) {
    setCompany(false);
    openForm();
    auto job = pickedJob("2101", "销售代表");
    job->sal = "3000-5000元/月";
    job->salid = "5";
    job->jobinfo = "负责门店销售与客户维护，有销售经验者优先。";
    form->jobNameSelectedData(job);
    settle();
    ASSERT_EQ(form->publishTemplateId, 1);
    // Writing to the model does not redraw the cell, so the table is reloaded before the picture
    // is taken.
    row(8)->info = "演示公司";
    form->listView->reloadData();
    settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing-normal-form-1");
    rootNav->dismissViewController(false);
    settle();

    openForm(formTemplate3Draft());
    ASSERT_EQ(form->publishTemplateId, 3);
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing-normal-form-3");
    // The footer is scrolled into view so that a second picture shows the end of the longer
    // template 3.
    form->listView->scrollRectToVisible(form->listView->tableFooterView()->frame(), false);
    settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing-normal-form-3-bottom");
}
