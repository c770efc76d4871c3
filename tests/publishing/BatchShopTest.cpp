#include "PublishFixture.h"

#include "company/entries/JobCompanySettingEntry.h"
#include "tests/support/company/JobCompanySettingStandIn.h"
#include "account/binding/JobMonkeyKingManager.h"
#include "net/location/JobLocationMgr.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "publishing/batch/JobBatchEditTableViewCell.h"
#include "publishing/batch/JobBatchJobsViewController.h"
#include "publishing/batch/JobBatchModel.h"
#include "publishing/batch/JobBatchShopInfoViewController.h"
#include "publishing/batch/JobBatchShopViewController.h"
#include "publishing/choosers/JobAreaViewController.h"
#include "render/Renderer.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Keyboard.h"

#include "tests/support/PairValue.h"
#include "tests/support/SettledStack.h"

// The batch flow's shop types and shop information against the local batch peer.
class BatchShopTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        // The company editor above publishing, as at launch.
        JobCompanySettingStandIn::install();
        batch = std::make_unique<peer::BatchPublishService>(*publish);
        batch->install(http);
        IMMemMgr::sharedInstance().zpVipInfo->createqy = 0;
        IMMemMgr::sharedInstance().zpVipInfo->companyname.reset();
    }
    void TearDown() override {
        JobLocationMgr::sharedInstance().releaseObject();
        JobCompanySettingEntry::uninstallForTesting();
        PublishTest::TearDown();
    }

    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    // The shop types presented as a flow over the root, as the manager opens them.
    JobBatchShopViewController* openShopTypes() {
        auto root = showRoot();
        JobPublishMgr::sharePublishManager().showBatchPublishViewController(root);
        settle();
        return dynamic_cast<JobBatchShopViewController*>(presentedTop());
    }

    // A shop form in the given mode, pushed in a flow presented over the root.
    std::shared_ptr<JobBatchShopInfoViewController> openForm(int64_t mode) {
        JobPublishMgr::sharePublishManager().currentController = showRoot();
        std::shared_ptr<JobBatchShopInfoViewController> form;
        if (mode == 1) {
            form = JobBatchShopInfoViewController::initWithShopTypeId("2");
            form->setPublishData(fd::Value::array(
                {fd::Value{{"jobid", "70201"}, {"salid", "面议-面议"}, {"jobinfo", "负责收银"}, {"jobtitle", "收银员"}},
                 fd::Value{{"jobid", "70202"}, {"salid", "面议-面议"}, {"jobinfo", "整理货架"}, {"jobtitle", "理货员"}}}));
        } else {
            form = JobBatchShopInfoViewController::init();
            if (mode == 2) form->setFromType(2);
        }
        if (mode == 0) {
            rootNav->pushViewController(form, false);
        } else {
            auto flow = std::make_shared<IMNavigationController>(std::make_shared<JobBatchShopViewController>());
            rootNav->presentViewController(flow, false);
            settle();
            flow->pushViewController(form, false);
        }
        settle();
        return form;
    }

    // A place as the location service announces it: city 1 (北京), district 101, business district 1001.
    static fd::Value located() {
        return fd::Value{{"status", 1},
                         {"city", fd::Value::array({"1", "beijing", "北京"})},
                         {"area", fd::Value::array({"1", "dongcheng", "东城"})},
                         {"buss", fd::Value::array({"1001", "wangfujing", "王府井"})},
                         {"detailAddress", "东长安街1号"},
                         {"latitude", "39.915"},
                         {"longitude", "116.404"}};
    }
    static void postLocation(const fd::Value& info) {
        fd::NotificationCenter::defaultCenter().post(JobLocationMgr::kNotificationName, nullptr, info);
    }
    static std::shared_ptr<IMPubAddressDataModel> area(const std::string& areaId, const std::string& bussId,
                                                       double latitude) {
        auto model = std::make_shared<IMPubAddressDataModel>();
        model->areaId = areaId, model->areaName = std::string("朝阳");
        model->bussId = bussId, model->bussName = std::string("国贸");
        model->curCoordinate = {latitude, 116.46};
        return model;
    }
    static void fill(JobBatchShopInfoViewController& form, const std::string& name, const std::string& phone,
                     const std::string& address) {
        form.listData[JobBatchShopInfoViewController::kRowName]->jobinfo = name;
        form.listData[JobBatchShopInfoViewController::kRowPhone]->jobinfo = phone;
        form.listData[JobBatchShopInfoViewController::kRowAddress]->jobinfo = address;
    }
    std::string sent(const char* path, const std::string& key) const {
        auto all = requestsTo(path);
        return all.empty() ? "<none>" : pairValue(all.back().formPairs(), key, "<absent>");
    }

    std::unique_ptr<peer::BatchPublishService> batch;
};

// The grid's items carry the type ids in display order; catering opens the shop form at once
// (mode 2, no shop type, no jobs), every other type the job list of its id; a drag out opens nothing.
TEST_F(BatchShopTest, ShopTypesOpenTheFormOrTheJobListByTypeId) {
    EXPECT_EQ(JobBatchShopViewController::typeIds(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "9", "7", "10", "0"}));
    auto* shop = openShopTypes();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->items.size(), 11u);
    EXPECT_EQ(shop->title(), "选择店铺类型");
    ASSERT_NE(ui::drive::findByText(*window, "超市"), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "batch-shop-types");

    auto* navigation = shop->navigationController();
    shop->items[0]->sendActionsForControlEvents(ui::TouchDown);
    shop->items[0]->sendActionsForControlEvents(ui::TouchDragOutside);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    ASSERT_TRUE(ui::drive::tap(*shop->items[0])) << ui::drive::dump(*window);
    settle();
    auto* form = dynamic_cast<JobBatchShopInfoViewController*>(navigation->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->fromType, 2);
    EXPECT_FALSE(form->shopTypeId);
    EXPECT_EQ(form->publishData.size(), 0u);
    EXPECT_EQ(form->submitBtn->title(ui::StateNormal), text("Confirm"));
    navigation->popViewController(false);
    settle();

    for (size_t position : {size_t(6), size_t(8), size_t(10)}) {
        ASSERT_TRUE(ui::drive::tap(*shop->items[position]));
        settle();
        auto* list = dynamic_cast<JobBatchJobsViewController*>(navigation->topViewController());
        ASSERT_NE(list, nullptr) << position;
        EXPECT_EQ(list->typeId, JobBatchShopViewController::typeIds()[position]);
        ASSERT_TRUE(settled::pop(*navigation));
        IMUIUtility::hideLoading();  // the list's own loading view
        settle();
    }
}

// Each check answers with its own hint; nothing is sent until all pass.
TEST_F(BatchShopTest, NamePhoneAndAddressChecks) {
    auto form = openForm(2);
    struct Case {
        int kind;  // 0 name, 1 phone, 2 address
        std::string value;
        const char* failure;  // nullptr: passes
    };
    const std::string fifty(50, 'a');
    const Case cases[] = {
        {0, "", "job_batch_jobinfo_companyname0"},
        {0, "店", "job_batch_jobinfo_companyname1"},
        {0, fifty + "b", "job_batch_jobinfo_companyname1"},
        {0, "好又\n多", "job_batch_jobinfo_companyname1"},
        {0, "A&B超市", "job_batch_jobinfo_companyname2"},
        {0, "好又-多", "job_batch_jobinfo_companyname2"},
        {0, "好又多（二店） 7号", nullptr},
        {0, fifty, nullptr},
        {1, "", "job_batch_jobinfo_phone0"},
        {1, "13812345678", nullptr},
        {1, "010-62345678", nullptr},
        {1, "(010)13812345678", nullptr},
        {1, "4001234567", nullptr},
        {1, "95013123456", nullptr},
        {1, "12812345678", "job_batch_jobinfo_phone1"},
        {1, "1381234567", "job_batch_jobinfo_phone1"},
        {2, "", "job_batch_jobinfo_address0"},
        {2, "长安街", "job_batch_jobinfo_address1"},
        {2, std::string(51, 'x'), "job_batch_jobinfo_address1"},
        {2, "长安街1", nullptr},
        {2, std::string(50, 'x'), nullptr},
    };
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        const bool passed = c.kind == 0   ? form->checkCompanyName(c.value)
                            : c.kind == 1 ? form->checkPhone(c.value)
                                          : form->checkAddress(c.value);
        EXPECT_EQ(passed, c.failure == nullptr) << c.value;
        EXPECT_EQ(hint(), c.failure ? text(c.failure) : "") << c.value;
    }
    settle();
    EXPECT_TRUE(requestsTo(peer::BatchPublishService::kShopInfoPath).empty());
}

// The location fills city (with the area id, as the form keeps it) and area; a later location
// changes nothing once a city is chosen; the same city again clears the district, so submit
// asks for the area while row 4 keeps its text; an area at the same coordinate changes nothing.
TEST_F(BatchShopTest, CityAndAreaFromTheLocationAndTheChoosers) {
    auto form = openForm(2);
    auto& rows = form->listData;
    using F = JobBatchShopInfoViewController;
    fill(*form, "好又多超市", "13812345678", "长安街1号");
    form->submitClickHandler();
    EXPECT_EQ(hint(), text("job_batch_jobinfo_cityF"));

    postLocation(located());
    EXPECT_EQ(rows[F::kRowCity]->jobid, "1");
    EXPECT_EQ(rows[F::kRowCity]->jobinfo, "北京");
    EXPECT_EQ(rows[F::kRowArea]->jobid, "1001");
    EXPECT_EQ(rows[F::kRowArea]->jobinfo, "东城-王府井");
    EXPECT_EQ(rows[F::kRowAddress]->jobinfo, "东长安街1号");
    EXPECT_EQ(IMMemMgr::sharedInstance().locatedArea, "东城-王府井");

    fd::Value elsewhere = located();
    elsewhere["city"] = fd::Value::array({"2", "shanghai", "上海"});
    postLocation(elsewhere);
    EXPECT_EQ(rows[F::kRowCity]->jobinfo, "北京");

    // The same coordinate: nothing changes.
    form->selectedFinishWithType(area("105", "1050", 39.915), JobAreaViewController::kListType);
    form->addressModel->curCoordinate = {39.915, 116.46};
    form->selectedFinishWithType(area("105", "1050", 39.915), JobAreaViewController::kListType);
    EXPECT_EQ(rows[F::kRowArea]->jobid, "1050");
    EXPECT_EQ(form->addressModel->cityId, "1");  // kept from the city before

    form->selectCityWithIdCityName("1", "北京");
    EXPECT_EQ(rows[F::kRowArea]->jobinfo, "朝阳-国贸");
    IMUIUtility::resetForTesting();
    form->submitClickHandler();
    EXPECT_EQ(hint(), text("job_batch_jobinfo_areaF"));
    settle();
    EXPECT_TRUE(requestsTo(peer::BatchPublishService::kShopInfoPath).empty());

    // Another city clears row 4 too; the area row then opens the district chooser for it.
    form->selectCityWithIdCityName("2", "上海");
    EXPECT_FALSE(rows[F::kRowArea]->jobid);
    EXPECT_EQ(IMMemMgr::sharedInstance().locatedCity, "上海");
    http.clearRequests();
    form->didSelectRowAtIndexPath(*form->listView, ui::IndexPath{0, F::kRowArea});
    ASSERT_NE(form->popUpView, nullptr);
    settle();
    const auto asked = requestsTo("/doduzor/forwarding/targetarea");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("cid"), "2");
}

// A verification's phone replaces row 1 before the submit runs again with every key of the
// verification's dictionary, with the catering shop type; mode 2 then closes the flow with the
// success hint, and the default draft is written once.
TEST_F(BatchShopTest, VerificationPhoneAndCompanySaveInModeTwo) {
    auto form = openForm(2);
    postLocation(located());
    fill(*form, "好又多超市", "13812345678", "长安街1号");
    batch->setRefusal(nlohmann::ordered_json{{"gokucode", "1"}, {"gokuphone", "13812345678"}}, "请验证手机");
    form->submitClickHandler();
    settle();
    ASSERT_NE(form->jobMonkeyManager, nullptr);
    EXPECT_NE(form->jobMonkeyManager->jobMonkeyView, nullptr);

    form->monkeyKingConfirmPressedWithDict(fd::Value{{"phone", "13900001111"}, {"mobilecode", "246810"}});
    settle(1);
    EXPECT_EQ(form->rowText(JobBatchShopInfoViewController::kRowPhone), "13900001111");
    const char* path = peer::BatchPublishService::kShopInfoPath;
    EXPECT_EQ(sent(path, "phone"), "13900001111");
    EXPECT_EQ(sent(path, "mobilecode"), "246810");
    EXPECT_EQ(sent(path, "sqid"), "1001");
    EXPECT_EQ(sent(path, "localid"), "1");
    // The catering tile opened the form: its shop type goes with the company.
    EXPECT_EQ(sent(path, "typeid"), "1");
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    EXPECT_EQ(hint(), "企业资料已完善\n 开启QvKestrow-招人一步到位");
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    EXPECT_EQ(vip->createqy, 1);
    EXPECT_EQ(vip->companyname, "好又多超市");
    EXPECT_TRUE(form->isUpdate);

    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    auto saved = drafts->getDataWithType(0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().value("circleid", ""), "1001");
    EXPECT_EQ(saved.front().value("phone", ""), "13900001111");
}

// Mode 0 pushes the company settings over the form; an existing default draft stays as it was.
TEST_F(BatchShopTest, ModeZeroOpensCompanySettingsAndKeepsAnExistingDraft) {
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    drafts->insert_DraftsData(fd::Value{{"type", 0}, {"phone", "01062345678"}});
    auto form = openForm(0);
    postLocation(located());
    fill(*form, "街角小店", "13812345678", "长安街1号");
    form->submitClickHandler();
    settle(1);
    auto* settings = dynamic_cast<JobCompanySettingScreen*>(rootNav->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->companyName, "街角小店");
    EXPECT_EQ(rootNav->viewControllers().size(), 3u);
    auto saved = drafts->getDataWithType(0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().value("phone", ""), "01062345678");
}

// Mode 1 publishes the checked jobs with the shop; a name still being typed is ended and sent;
// the reply's Jobid leads to the preferred talents; a plain refusal shows its message.
TEST_F(BatchShopTest, ModeOnePublishesTheJobsWithTheNameStillBeingTyped) {
    auto form = openForm(1);
    postLocation(located());
    fill(*form, "", "13812345678", "长安街1号");
    form->listView->reloadData();
    settle();
    auto* nameRow = dynamic_cast<JobBatchEditTableViewCell*>(
        form->listView->cellForRowAtIndexPath(ui::IndexPath{0, JobBatchShopInfoViewController::kRowName}));
    ASSERT_NE(nameRow, nullptr);
    ASSERT_NE(nameRow->infoField, nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "batch-shop-info");
    ASSERT_TRUE(nameRow->infoField->becomeFirstResponder());
    ASSERT_GT(ui::drive::type(*nameRow->infoField, "好又多超市"), 0u);
    batch->setRefusal(nlohmann::ordered_json::object(), "今日发布已达上限");
    // The keyboard covers the button: its action as a hardware keyboard's user would reach it.
    form->submitBtn->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    const char* path = peer::BatchPublishService::kBatchPublishPath;
    EXPECT_EQ(sent(path, "companyname"), "好又多超市");
    EXPECT_EQ(sent(path, "typeid"), "2");
    EXPECT_EQ(sent(path, "check"), "1");
    EXPECT_EQ(hint(), "今日发布已达上限");

    form->submitClickHandler();
    settle(1);
    ASSERT_EQ(requestsTo(path).size(), 2u);
    EXPECT_NE(sent(path, "jobs").find("理货员"), std::string::npos);
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 103);
    EXPECT_FALSE(JobPublishMgr::sharePublishManager().jobid.empty());
    EXPECT_EQ(JobPublishMgr::sharePublishManager().jobid.find(' '), std::string::npos);
}

// A refusal that names a binding action or result goes to the phone binding whatever its value,
// on the jobs' publication and on the shop's save alike: an empty action code shows nothing there
// (no failure hint either), an empty result code shows its message in an alert.
TEST_F(BatchShopTest, ARefusalWithAnEmptyBindingCodeGoesToThePhoneBinding) {
    struct Case {
        int64_t mode;
        const char* key;
        bool alert;
    };
    for (const Case& c : {Case{1, "gokucode", false}, Case{2, "gokucode", false}, Case{1, "gokubdcode", true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.key);
        IMUIUtility::resetForTesting();
        auto form = openForm(c.mode);
        postLocation(located());
        fill(*form, "好又多超市", "13812345678", "长安街1号");
        batch->setRefusal(nlohmann::ordered_json{{c.key, ""}, {"gokubdmsg", "请稍后再试"}}, "请验证手机");
        form->submitClickHandler();
        settle();
        ASSERT_NE(form->jobMonkeyManager, nullptr);
        EXPECT_EQ(form->jobMonkeyManager->jobMonkeyView, nullptr);
        EXPECT_EQ(hint(), "");
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
        EXPECT_EQ(ui::drive::findByText(*window, "请验证手机"), nullptr);
        EXPECT_EQ(ui::drive::findByText(*window, "请稍后再试") != nullptr, c.alert);
        if (c.alert) EXPECT_TRUE(ui::drive::tapAlertButton(text("Confirm")));
        settle();
        rootNav->dismissViewController(false);
        settle();
    }
}

// The edit row: "(null)" shows the placeholder; Return in the text view removes the line break
// and ends editing 0.1 s later; a cleared field stores "" and shows its placeholder again.
TEST_F(BatchShopTest, EditRowFallsBackToItsPromptAndDropsLineBreaks) {
    showRoot();
    auto model = [](std::optional<int64_t> lines, bool typed) {
        auto row = std::make_shared<JobBatchModel>();
        row->jobtitle = std::string("详细地址");
        row->itemPrompt = std::string("请输入详细地址");
        row->jobinfo = std::string("(null)");
        row->lineNum = lines;
        row->isCheck = typed;
        return row;
    };
    auto chooserRow = JobBatchEditTableViewCell::create("r");
    chooserRow->initWithData(model(std::nullopt, false));
    ASSERT_NE(chooserRow->infoLabel, nullptr);
    EXPECT_EQ(chooserRow->infoLabel->text(), "请输入详细地址");
    EXPECT_EQ(chooserRow->inputText(), "");

    auto addressModel = model(2, true);
    auto addressRow = JobBatchEditTableViewCell::create("r");
    addressRow->initWithData(addressModel);
    rootNav->topViewController()->view()->addSubview(addressRow);
    ASSERT_NE(addressRow->infoView, nullptr);
    EXPECT_EQ(addressRow->infoViewLabel->text(), "请输入详细地址");
    ASSERT_TRUE(addressRow->infoView->becomeFirstResponder());
    ui::drive::type(*addressRow->infoView, "长安街1号\n");
    EXPECT_EQ(addressModel->jobinfo, "长安街1号");
    EXPECT_EQ(addressRow->infoView->text(), "长安街1号");
    EXPECT_TRUE(addressRow->infoView->isEditing());
    ui::drive::advance(0.15);
    EXPECT_FALSE(addressRow->infoView->isEditing());

    auto phoneModel = model(1, true);
    phoneModel->jobinfo = std::string("13812345678");
    phoneModel->isNumberKeyboard = true;
    auto phoneRow = JobBatchEditTableViewCell::create("r");
    phoneRow->initWithData(phoneModel);
    rootNav->topViewController()->view()->addSubview(phoneRow);
    EXPECT_EQ(phoneRow->infoField->keyboardType(), ui::KeyboardType::NumbersAndPunctuation);
    ASSERT_TRUE(phoneRow->infoField->becomeFirstResponder());
    phoneRow->infoField->clear();
    phoneRow->infoField->resignFirstResponder();
    EXPECT_EQ(phoneModel->jobinfo, "");
    EXPECT_EQ(phoneRow->infoField->placeholder(), "请输入详细地址");
}
