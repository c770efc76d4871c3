/*
 * Runs the vacancy editor as a user would: it is presented over the root, loads its vacancy, shows
 * it in rows and sends the changes. Most tests open the screen, alter rows by typing, by direct
 * writes or through a chooser, then tap publish and read the recorded form fields. They cover the
 * checks before sending, the question about a place in another city, the phone binding after a
 * refusal, and leaving. Work is asynchronous, so a settle has to come between an action and its
 * check. Recorded requests and usage events add up, which is why many checks compare counts from
 * before and after.
 */
#include "EditFixture.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/edit/JobEditViewController.h"
#include "publishing/edit/JobPubEditProxy.h"
#include "publishing/requests/JobPubReqDataModel.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "widgets/sheet/IMActionSheet.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "widgets/simplelist/JobBaseSelectCell.h"
#include "ui/TextField.h"

namespace {
// The position list behind the editor: counts its reloads.
struct EditPositionListRecorder : JobPositionListRefreshing {
    void refreshTableView() override { ++refreshCount; }
    int refreshCount = 0;
};

// The expected rows below derive from these values. The description mixes two spellings of the
// line break with a bold tag, and the lists are joined with a bar, so the clean-up has something
// to do.
nlohmann::ordered_json editScreenVacancy() {
    return {{"infoid", "5001"},
            {"title", "服务员"},
            {"salid", "2"},
            {"salstring", "3000-5000元"},
            {"welfareid", "1|3"},
            {"welfarestring", "包吃|五险"},
            {"jobtypeid", "9225"},
            {"jobtype", "餐厅服务员"},
            {"jobcontent", "负责点餐<br />热情<br/>周到<b>耐心</b>"},
            {"personnumber", "3"},
            {"eduid", "2"},
            {"edu", "高中"},
            {"experienceid", "1"},
            {"experience", "1年以下"},
            {"address", "北京市朝阳区建国路88号"},
            {"addressid", "77"},
            {"cityid", "1"},
            {"localid", "12"},
            {"displocalids", "130"},
            {"latitude", "39.9"},
            {"longitude", "116.4"},
            {"contactperson", "王经理"},
            {"phone", "13800000000"},
            {"lights", "2"}};
}

// The row types in display order. Type 11 stands fourth and there is no 8, so a type must not be
// used as a table index; rowIndex does the conversion.
constexpr int64_t kEditScreenOrder[] = {0, 1, 2, 11, 3, 4, 5, 6, 7, 9, 10};
}  // namespace

class EditScreenTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        auto second = editScreenVacancy();
        // A number here and text in the first vacancy, so opening by id has to work with both
        // forms.
        second["infoid"] = 5002;
        second["salstring"] = "面议";
        setVacancies({editScreenVacancy(), second});
        http.on("POST", JobPubEditProxy::kModifyPath,
                peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"修改成功","result":{"Jobid":"5001"}})"));
    }

    // The edit screen for ID presented in a navigation controller of its own over the root, loaded.
    std::shared_ptr<JobEditViewController> open(const std::string& id) {
        showRoot();
        // A new recorder for each opening, so its count starts from 0 again.
        positions = std::make_shared<EditPositionListRecorder>();
        screen = JobEditViewController::initWithData(id);
        // Set before the screen is presented, so the list is known by the time a modification can
        // succeed.
        screen->setJobPositionMgrVC(positions);
        rootNav->presentViewController(std::make_shared<ui::NavigationController>(screen), false);
        settle();
        return screen;
    }
    // The result is dereferenced unchecked, so the type must be one the loaded screen has. The
    // reference belongs to the current screen and must not be kept across another open().
    JobPublishCellModel& row(int64_t type) { return *screen->rowOfType(type); }
    // Turns a type into its table row, for example 11 into 3 and 10 into 10. An unknown type gives
    // -1, which is no valid row.
    int rowIndex(int64_t type) {
        for (int i = 0; i < static_cast<int>(std::size(kEditScreenOrder)); ++i)
            if (kEditScreenOrder[i] == type) return i;
        return -1;
    }
    // Types into the row's own field, emptied first, as a person would.
    void typeInto(int64_t type, const std::string& typed) {
        const ui::IndexPath path{0, rowIndex(type)};
        // The row is scrolled into view and laid out before its cell is asked for, as lower rows
        // may have no cell yet.
        screen->listView->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
        ui::drive::settle();
        auto* cell = dynamic_cast<JobNormalPublishTableViewCell*>(screen->listView->cellForRowAtIndexPath(path));
        // A fatal assertion in a helper leaves just the helper; the test that called it goes on.
        ASSERT_NE(cell, nullptr);
        cell->inputField()->setText("");
        // The driver's result is compared with the number of characters, not bytes: 传菜员 has 9
        // bytes but counts as 3.
        EXPECT_EQ(ui::drive::type(*cell->inputField(), typed), editUtf32(typed));
        EXPECT_EQ(row(type).info, typed);
    }
    static size_t editUtf32(const std::string& s) {
        size_t n = 0;
        // In UTF-8 the bytes after the first of a character have 10 as their top bits. Skipping
        // them counts characters: 传 is E4 BC A0, and of these just E4 adds one.
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    }
    void tapPublish() {
        auto& list = *screen->listView;
        // The largest offset is content minus visible height, say 900 - 500 = 400. Content shorter
        // than the list would give a negative offset, so 0 is the floor.
        const double bottom = std::max(0.0, list.contentSize().height - list.frame().height());
        list.setContentOffset({0, bottom});
        ui::drive::settle();
        ASSERT_TRUE(ui::drive::tap(*screen->submitButton));
        settle();
    }
    // Taps the action sheet's row with this title.
    bool tapSheetRow(const std::string& title) {
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        if (!sheet) return false;
        // The cancel button is a view of its own beside the table, so it is compared first and
        // tapped directly. The other titles are table rows whose index equals the button index.
        if (sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()) == title) return ui::drive::tap(*sheet->cancelBtn);
        for (int i = 0; i < sheet->numberOfDesAndOtherButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) return ui::drive::selectRow(*sheet->tableView, {0, i});
        return false;
    }
    // Looks through the whole window, so a label with the same words would count as well. Use it
    // for messages that appear nowhere else on the screen.
    bool showsHint(const std::string& message) { return ui::drive::findByText(*window, message) != nullptr; }
    // Waits out the hint's display time, so that an old message cannot satisfy the next check.
    void hintGone() { settle(2.5); }
    std::vector<peer::HttpExchange> modifies() { return requestsTo(JobPubEditProxy::kModifyPath); }

    std::shared_ptr<EditPositionListRecorder> positions;
    std::shared_ptr<JobEditViewController> screen;
};

TEST_F(EditScreenTest, TheVacancyLoadsOnceIntoElevenCleanedRows) {
    open("5001");
    ui::Renderer::saveScreenshotIfRequested(*window, "publishing-edit-screen");
    auto asked = requestsTo(JobPubJobInfoProxy::kJobInfoPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("infoid"), "5001");
    EXPECT_EQ(screen->title(), text("job_publish_edit"));

    ASSERT_EQ(screen->listData.size(), std::size(kEditScreenOrder));
    for (size_t i = 0; i < screen->listData.size(); ++i) {
        const auto& model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(screen->listData[i]->userData);
        EXPECT_EQ(model->type, kEditScreenOrder[i]);
        // The title's key ends in the type and not in the position, so the fourth row takes
        // job_publish_title_11.
        EXPECT_EQ(screen->listData[i]->title, text(("job_publish_title_" + std::to_string(model->type)).c_str()));
    }
    struct Shown {
        int64_t type;
        const char* info;
        const char* infoId;
    };
    // The loaded values are rewritten for display: the salary gains /月, the bars become a comma
    // and a space, both line break tags become new lines, and the bold tags vanish without a
    // break. A null id means that the id is not checked for that row.
    const Shown shown[] = {{0, "服务员", nullptr},
                           {1, "3000-5000元/月", "2"},
                           {2, "包吃, 五险", "1|3"},
                           {11, "餐厅服务员", "9225"},
                           {3, "负责点餐\n热情\n周到耐心", nullptr},
                           {4, "3", nullptr},
                           {5, "高中", "2"},
                           {6, "1年以下", "1"},
                           {7, "北京市朝阳区建国路88号", "77"},
                           {9, "王经理", nullptr},
                           {10, "13800000000", nullptr}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.type);
        EXPECT_EQ(row(s.type).info, s.info);
        if (s.infoId) {
            EXPECT_EQ(row(s.type).info_id, s.infoId);
        }
    }
    EXPECT_TRUE(row(0).isEdit);
    EXPECT_NE(ui::drive::findByText(*window, "3000-5000元/月"), nullptr);
    EXPECT_EQ(screen->editModel->infoid, "5001");
    // The text "130" of displocalids arrives here as a number.
    EXPECT_EQ(screen->editModel->circleid, 130);

    // Back from the description editor: the vacancy is not asked for again.
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, rowIndex(3)}));
    settle();
    auto* navigation = screen->navigationController();
    ASSERT_NE(dynamic_cast<JobQuickPublishSummayViewController*>(navigation->topViewController()), nullptr);
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(requestsTo(JobPubJobInfoProxy::kJobInfoPath).size(), 1u);

    // "面议" is shown as it is.
    rootNav->dismissViewController(false);
    settle();
    open("5002");
    EXPECT_EQ(row(1).info, "面议");
}

TEST_F(EditScreenTest, AFailedLoadKeepsTheEmptyRowsAndLoadsAgainOnTheNextAppearance) {
    // None of the served vacancies has this id, so the load fails on the reply's content and not
    // on a server error.
    open("404");
    EXPECT_TRUE(showsHint(text("job_info_fail")));
    hintGone();
    EXPECT_EQ(screen->editModel, nullptr);
    EXPECT_FALSE(row(0).hasInfo());
    EXPECT_EQ(row(0).prompt, text("job_publish_promp_0"));
    // With no data the first row in display order is already wrong, so its own prompt is the hint.
    tapPublish();
    EXPECT_TRUE(showsHint(text("job_publish_promp_0")));
    EXPECT_TRUE(modifies().empty());
    hintGone();
    // The editor's return is another appearance: the load is tried again.
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, rowIndex(3)}));
    settle();
    screen->navigationController()->popViewController(false);
    settle();
    EXPECT_EQ(requestsTo(JobPubJobInfoProxy::kJobInfoPath).size(), 2u);
}

// Rows are checked in display order; the first wrong one is shown and nothing goes out.
TEST_F(EditScreenTest, RowsAreCheckedInDisplayOrder) {
    struct Case {
        std::vector<std::pair<int64_t, std::string>> values;
        std::string message;  // empty: sent
    };
    const std::string people = "招聘人数只能填写1-999的阿拉伯数字或“若干”";
    const std::string contactLength = "联系人只能填写2-6个字";
    // The limits are tried from both sides: 1 and 999 pass, 0 and 1000 fail, and 05 fails for its
    // leading zero. The names have 1 and 7 characters against an allowed 2 to 6, the address 3
    // against at least 4. In the last case two rows are wrong, and the description wins because it
    // stands above the head count.
    const Case cases[] = {
        {{{4, "若干"}}, ""},
        {{{4, "1"}}, ""},
        {{{4, "999"}}, ""},
        {{{4, "0"}}, people},
        {{{4, "1000"}}, people},
        {{{4, "05"}}, people},
        {{{9, "王"}}, contactLength},
        {{{9, "王小明王小明王"}}, contactLength},
        {{{9, "王2"}}, "联系人姓名只能填写汉字和字母"},
        {{{9, "Li明"}}, ""},
        {{{7, "建国路"}}, "工作地点只能填写4-50个字"},
        {{{10, "12345"}}, "请填写有效电话号码"},
        {{{10, "010-88886666"}}, ""},
        {{{10, "4008001234"}}, ""},
        {{{1, ""}}, text("job_publish_promp_1")},
        {{{3, std::string(2001, 'a')}, {4, "0"}}, "职位描述不能超过2000字，请勿填写电话/QQ等联系方式"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.front().second.substr(0, 20));
        open("5001");
        // Written straight into the row models, past the text fields, so that the publish check
        // sees these exact values.
        for (const auto& [type, value] : c.values) row(type).info = value;
        // Requests of earlier cases stay recorded, so the count is compared with this one.
        const size_t before = modifies().size();
        tapPublish();
        if (c.message.empty()) {
            EXPECT_EQ(modifies().size(), before + 1);
        } else {
            EXPECT_TRUE(showsHint(c.message));
            EXPECT_EQ(modifies().size(), before);
        }
        // Several cases in a row expect the same message, so the previous one must be gone before
        // the next.
        hintGone();
    }
}

TEST_F(EditScreenTest, ChangedFieldsAreListedAndTheModificationClosesTheScreen) {
    bool posted = false;
    auto token = fd::NotificationCenter::defaultCenter().observe("notification_new_posts", nullptr,
                                                                 [&](const fd::Notification&) { posted = true; });
    // The reporter is shared and may still hold lines from earlier, so growth is measured and not
    // a total.
    const size_t changesBefore = usageEvents("tjob_xg_fab_click", "change").size();
    const size_t successesBefore = usageEvents("tjob_xg_success", "k").size();
    open("5001");
    typeInto(10, "13900000000");
    tapPublish();
    ASSERT_EQ(modifies().size(), 1u);
    auto fields = form(modifies()[0]);
    EXPECT_EQ(fields["phone"], "13900000000");
    EXPECT_EQ(fields["infoid"], "5001");
    EXPECT_EQ(fields["lights"], "2");
    EXPECT_EQ(fields["jobname"], "服务员");
    EXPECT_EQ(fields["contact"], "王经理");
    EXPECT_EQ(fields["salaryid"], "2");
    EXPECT_EQ(fields["jobcontent"], "负责点餐\n热情\n周到耐心");
    // No place chosen here: the loaded one's.
    EXPECT_EQ(fields["latitude"], "39.9");
    EXPECT_EQ(fields["cityid"], "1");
    EXPECT_EQ(fields["localid"], "12");
    EXPECT_EQ(fields["circleid"], "130");
    // These names belong to the loaded data or to other fields. The form uses jobname, contact and
    // salaryid, and the display names must not travel beside them.
    for (const char* key : {"title", "salarystring", "contactperson", "displocalnames", "displocalids", "companyname"})
        EXPECT_EQ(fields.count(key), 0u) << key;
    auto changes = usageEvents("tjob_xg_fab_click", "change");
    ASSERT_EQ(changes.size(), changesBefore + 1);
    // The reported numbers are not the row types: the phone row, type 10, gives 11 and the title
    // row, type 0, gives 1, but the work-place row, type 7, gives 7 in the city test.
    EXPECT_EQ(changes.back(), "11");

    EXPECT_TRUE(showsHint(text("job_edit_success")));
    EXPECT_EQ(positions->refreshCount, 1);
    EXPECT_EQ(usageEvents("tjob_xg_success", "k").size(), successesBefore + 1);
    // The success hint is shown first and the screen closes by itself, so the closing is checked
    // after a longer settle.
    settle(2.5);
    EXPECT_EQ(presentedTop(), nullptr);
    EXPECT_FALSE(posted);
    // Neither the new-post notification nor this stored key may appear, as a modification is no
    // new publication.
    EXPECT_FALSE(IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string("Job_InfoCount_Flag")));

    open("5001");
    typeInto(0, "传菜员");
    // The fixed modify reply did not change the served vacancy, so the same phone number counts as
    // a change again. Together with the title it gives "1|11".
    typeInto(10, "13900000000");
    tapPublish();
    changes = usageEvents("tjob_xg_fab_click", "change");
    ASSERT_EQ(changes.size(), changesBefore + 2);
    EXPECT_EQ(changes.back(), "1|11");
    // Nothing changed: an empty list.
    settle(2.5);
    open("5001");
    tapPublish();
    // Publishing without a change still reports the click, with an empty list and not without the
    // field.
    EXPECT_EQ(usageEvents("tjob_xg_fab_click", "change").back(), "");
}

TEST_F(EditScreenTest, APlaceInAnotherCityIsQuestionedOnce) {
    open("5001");
    auto located = std::make_shared<IMPubAddressDataModel>();
    located->cityId = "2";
    // The located city is 2 and the place picked below lies in city 1; this difference raises the
    // question.
    screen->loactionAddressModel = located;

    // The work-place chooser starts from the vacancy as loaded.
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, rowIndex(7)}));
    settle();
    auto* navigation = screen->navigationController();
    auto chooser = std::dynamic_pointer_cast<IMPubChooseWorkPlaceViewController>(navigation->viewControllers().back());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->curAddressModel->detailAddress, "北京市朝阳区建国路88号");
    EXPECT_DOUBLE_EQ(chooser->curAddressModel->curCoordinate.latitude, 39.9);
    auto chosen = std::make_shared<IMPubAddressDataModel>();
    chosen->cityId = "1";
    chosen->areaId = "15";
    chosen->bussId = "151";
    chosen->detailAddress = "北京市海淀区中关村大街1号";
    chosen->curCoordinate = {39.98, 116.31};
    // The delegate is a weak pointer. It can be locked here because the fixture and the navigation
    // stack keep the edit screen alive.
    chooser->delegate.lock()->finishWorkPlaceWithDetailModel(chosen);
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(row(7).info, "北京市海淀区中关村大街1号");
    // The picked place brings no address id, so the loaded 77 stays and is sent below with the new
    // address.
    EXPECT_EQ(row(7).info_id, "77");

    tapPublish();
    ASSERT_TRUE(ui::drive::findByText(*window, text("job_publish_alert_info")));
    // The question holds the request back until it is answered.
    EXPECT_TRUE(modifies().empty());
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_yes")));
    settle();
    chooser = std::dynamic_pointer_cast<IMPubChooseWorkPlaceViewController>(navigation->viewControllers().back());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->curAddressModel->detailAddress, "北京市海淀区中关村大街1号");
    // Leaves the chooser without a new choice. The place still lies in the other city, yet the
    // next tap sends at once, because the question comes a single time.
    navigation->popViewController(false);
    settle();

    tapPublish();
    ASSERT_EQ(modifies().size(), 1u);
    auto fields = form(modifies()[0]);
    EXPECT_EQ(fields["address"], "北京市海淀区中关村大街1号");
    EXPECT_EQ(fields["addressid"], "77");
    EXPECT_EQ(fields["latitude"], "39.98");
    EXPECT_EQ(fields["longitude"], "116.31");
    EXPECT_EQ(fields["cityid"], "1");
    // The picked place's area id becomes localid and its bussId becomes circleid, replacing the
    // loaded 12 and 130.
    EXPECT_EQ(fields["localid"], "15");
    EXPECT_EQ(fields["circleid"], "151");
    EXPECT_EQ(usageEvents("tjob_xg_fab_click", "change").back(), "7");
}

// After another row was tapped, the question's new place still lands in the work-place row.
TEST_F(EditScreenTest, ThePlacePickedAfterTheCityQuestionIsTheOneSent) {
    open("5001");
    auto located = std::make_shared<IMPubAddressDataModel>();
    located->cityId = "2";
    screen->loactionAddressModel = located;
    // Set by hand, as a tap on the row would do, because the place is delivered here without
    // opening the chooser.
    screen->currentCellData = screen->rowOfType(7);
    auto first = std::make_shared<IMPubAddressDataModel>();
    first->cityId = "1";
    first->detailAddress = "北京市海淀区中关村大街1号";
    first->curCoordinate = {39.98, 116.31};
    screen->finishWorkPlaceWithDetailModel(first);
    const std::string education = row(5).info.value_or("");
    // Makes the education row current. If the later place went to the current row, it would
    // overwrite this text, which is why the text was saved just before.
    screen->currentCellData = screen->rowOfType(5);

    tapPublish();
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_yes")));
    settle();
    auto* navigation = screen->navigationController();
    auto chooser = std::dynamic_pointer_cast<IMPubChooseWorkPlaceViewController>(navigation->viewControllers().back());
    ASSERT_NE(chooser, nullptr);
    auto second = std::make_shared<IMPubAddressDataModel>();
    // This time the place lies in the located city, and the new city and district must both reach
    // the form.
    second->cityId = "2";
    second->areaId = "21";
    second->detailAddress = "上海市黄浦区南京东路1号";
    second->curCoordinate = {31.23, 121.47};
    chooser->delegate.lock()->finishWorkPlaceWithDetailModel(second);
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(row(7).info, "上海市黄浦区南京东路1号");
    EXPECT_EQ(row(5).info.value_or(""), education);

    tapPublish();
    ASSERT_EQ(modifies().size(), 1u);
    auto fields = form(modifies()[0]);
    EXPECT_EQ(fields["address"], "上海市黄浦区南京东路1号");
    EXPECT_EQ(fields["latitude"], "31.23");
    EXPECT_EQ(fields["cityid"], "2");
    EXPECT_EQ(fields["localid"], "21");
}

TEST_F(EditScreenTest, NoToTheCityQuestionSendsAtOnce) {
    open("5001");
    auto located = std::make_shared<IMPubAddressDataModel>();
    located->cityId = "2";
    screen->loactionAddressModel = located;
    screen->currentCellData = screen->rowOfType(7);
    auto chosen = std::make_shared<IMPubAddressDataModel>();
    chosen->cityId = "1";
    chosen->detailAddress = "北京市海淀区中关村大街1号";
    screen->finishWorkPlaceWithDetailModel(chosen);
    tapPublish();
    ASSERT_TRUE(ui::drive::tapAlertButton(text("job_publish_alert_no")));
    settle();
    // The answer itself sends the form; there is no second tap on publish.
    EXPECT_EQ(modifies().size(), 1u);
}

TEST_F(EditScreenTest, APhoneRefusalRunsTheBindingAndSendsTheVerifiedPhone) {
    // Clearing removes the fixture's modify reply but the job data routes too, so the edit service
    // is installed again before the screen opens.
    http.clearRoutes();
    // The queued reply answers the first modification and the standing route below the second,
    // which gives a refusal followed by an acceptance.
    http.enqueue("POST", JobPubEditProxy::kModifyPath,
                 peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"请先验证手机","result":{"gokucode":"3","gokuphone":"13800000000"}})"));
    http.on("POST", JobPubEditProxy::kModifyPath, peer::HttpReply::json(R"({"resultcode":0,"result":{"gokuentermsg":"已提交审核"}})"));
    edits.install(http);
    open("5001");
    tapPublish();
    ASSERT_EQ(modifies().size(), 1u);
    ASSERT_NE(screen->jobMonkeyManager, nullptr);
    EXPECT_NE(screen->jobMonkeyManager->jobMonkeyView, nullptr);
    // The card's confirmation, as the binding hands it over.
    screen->jobMonkeyManager->monkeyKingConfirmPressedWithDict(
        fd::Value{{"phone", "13700000000"}, {"imgcode", "abcd"}, {"imgcodekey", "k1"}});
    settle();
    EXPECT_EQ(row(10).info, "13700000000");
    // The second request follows from the confirmation alone, with the verified phone and the
    // image code added to the form.
    ASSERT_EQ(modifies().size(), 2u);
    auto fields = form(modifies()[1]);
    EXPECT_EQ(fields["phone"], "13700000000");
    EXPECT_EQ(fields["imgcode"], "abcd");
    EXPECT_EQ(fields["imgcodekey"], "k1");
    // Accepted: the card goes and the server's note is shown.
    EXPECT_EQ(screen->jobMonkeyManager->jobMonkeyView, nullptr);
    EXPECT_NE(ui::drive::findByText(*window, "已提交审核"), nullptr);
}

TEST_F(EditScreenTest, APlainRefusalShowsTheServersMessage) {
    http.clearRoutes();
    http.on("POST", JobPubEditProxy::kModifyPath, peer::HttpReply::json(R"({"resultcode":2,"resultmsg":"职位已关闭","result":{}})"));
    edits.install(http);
    open("5001");
    tapPublish();
    EXPECT_TRUE(showsHint("职位已关闭"));
    EXPECT_EQ(positions->refreshCount, 0);
    // The refusal has no gokucode in its result, so no binding is started and the message is all
    // the user sees.
    EXPECT_EQ(screen->jobMonkeyManager, nullptr);
}

TEST_F(EditScreenTest, LeavingAsksFirst) {
    const size_t cancelsBefore = usageEvents("tjob_xg_qux_click", "k").size();
    const size_t exitsBefore = usageEvents("tjob_xg_tuic_click", "k").size();
    open("5001");
    // Looked up while no sheet is open, so the text belongs to the screen's own button. Once the
    // sheet shows the same word, tapSheetRow searches inside the sheet.
    auto* cancel = ui::drive::findByText(*window, text("Cancel"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(ui::drive::tap(*cancel));
    settle();
    EXPECT_EQ(usageEvents("tjob_xg_qux_click", "k").size(), cancelsBefore + 1);
    // The sheet's cancel keeps the screen.
    ASSERT_TRUE(tapSheetRow(text("Cancel")));
    settle();
    EXPECT_NE(presentedTop(), nullptr);
    // The sheet has closed by now, so the same text finds the screen's button again.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, text("Cancel"))));
    settle();
    ASSERT_TRUE(tapSheetRow(text("job_edit_exit")));
    settle();
    EXPECT_EQ(presentedTop(), nullptr);
    EXPECT_EQ(usageEvents("tjob_xg_tuic_click", "k").size(), exitsBefore + 1);
    EXPECT_TRUE(modifies().empty());
}

// Against the publish service's own vacancies, as the local peers serve them.
TEST_F(EditScreenTest, AModificationReachesThePublishedVacancy) {
    // Removes the fixed modify reply of the set-up, so that the modification goes to the publish
    // service and changes its stored vacancy.
    http.clearRoutes();
    publish->install(http);
    edits.install(http);
    const std::string id = publish->addVacancy(kDemoUid, {"", "服务员", "负责点餐", "2", "3000-5000元"});
    // Reads the publish service anew on each request, so the editor sees its current state.
    // Inserting at the front reverses the service's order, as the newest vacancy has to come
    // first.
    edits.setVacancies([this](uint64_t user) {
        std::vector<nlohmann::ordered_json> list;
        for (const auto& v : publish->vacancies(user))
            list.insert(list.begin(), nlohmann::ordered_json{{"infoid", v.jobid}, {"title", v.jobtitle},
                                                             {"jobcontent", v.jobinfo}, {"salid", v.salid}, {"salstring", v.sal}});
        return list;
    });
    open(id);
    EXPECT_EQ(row(1).info, "3000-5000元/月");
    typeInto(0, "传菜员");
    // The vacancy carries just its title, description and salary, so the other required rows are
    // filled here; otherwise the check would stop the publication.
    for (auto [type, value] : std::vector<std::pair<int64_t, std::string>>{
             {11, "餐厅服务员"}, {4, "2"}, {7, "北京市朝阳区建国路88号"}, {9, "王经理"}, {10, "13800000000"}})
        row(type).info = value;
    row(11).info_id = "9225";
    tapPublish();
    ASSERT_EQ(modifies().size(), 1u);
    EXPECT_TRUE(showsHint(text("job_edit_success")));
    auto kept = publish->vacancies(kDemoUid);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].jobtitle, "传菜员");
    // The /月 seen in the row is for display; the stored salary stays without it.
    EXPECT_EQ(kept[0].sal, "3000-5000元");
}

// A position of the list opens the editor with each choice's id beside its text, so the salary,
// education and work-years choosers each open on what the position holds.
TEST_F(EditScreenTest, EachChooserOpensOnWhatAListedPositionHolds) {
    http.clearRoutes();
    peer::installPostingReplies(http);
    peer::PositionListService listed(http.baseUrl());
    // The provider refers to the local list service, so requests for job data must end before the
    // test body does.
    edits.setListedPositions([&listed](uint64_t user) {
        const auto list = nlohmann::ordered_json::parse(listed.positions(user));
        return std::vector<nlohmann::ordered_json>(list.begin(), list.end());
    });
    edits.install(http);
    open("30003");  // 厨师: 3000-5000, 1-3年, no education named
    // The row reads 3000-5000/月 while the chooser below marks 3000-5000元. The texts differ, so the
    // mark has to come from the id.
    EXPECT_EQ(row(1).info, "3000-5000/月");
    EXPECT_EQ(row(6).info, "1-3年");
    EXPECT_EQ(row(5).info, "不限");
    struct Case {
        int64_t type;
        const char* marked;
    };
    for (const Case& c : {Case{1, "3000-5000元"}, Case{5, "不限"}, Case{6, "1-3年"}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, rowIndex(c.type)}));
        settle();
        ASSERT_TRUE(screen->popView && screen->popView->superview());
        std::vector<std::string> marked;
        // A chooser may be a picker, with one selected row, or a list with check marks. Both ways
        // feed the same vector, so the comparison works for either.
        if (auto* picker = ui::drive::find<ui::PickerView>(*screen->popView))
            marked.push_back(picker->titleForRow(picker->selectedRowInComponent(0), 0));
        // A std::function because the walk calls itself by name, which a lambda held in an auto
        // variable cannot do here.
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (auto* cell = dynamic_cast<JobBaseSelectCell*>(&v);
                cell && cell->accessoryType == ui::TableViewCellAccessoryType::Checkmark)
                marked.push_back(cell->titleLabel->text());
            for (auto& sub : v.subviews()) walk(*sub);
        };
        walk(*screen->popView);
        // Compares the whole vector, so a missing mark fails as well as a second one.
        EXPECT_EQ(marked, std::vector<std::string>{c.marked});
        // Closed without animation and settled, so that the next row's tap meets the list and not
        // the old pop-up.
        screen->popView->dissmisPopupViewWithAnimated(false);
        settle();
    }
}
