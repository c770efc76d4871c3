/*
 * Takes the company editor from loading a profile to sending it back: filling the rows and photos,
 * the checks before a save, the photo uploads, the form that is sent, and the draft and
 * notifications that follow. A test opens the editor, changes its rows, its photo grid or its
 * chooser answers, saves, and reads the last form the peer received. All editors opened in one
 * test share the peer's profile and its request log, so the open and save helpers wait for one
 * request more than there were before.
 */
#include "company/editor/JobCompanySettingViewController.h"
#include "company/photos/IMPublishProgressView.h"
#include "company/rows/JobCompanySettingTableViewCell.h"
#include "company/photos/JobCompanyImageChooseView.h"
#include "net/location/IMPubDictionaryModels.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "company/profile/IMCompanyModel.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "settings/options/IMSettingOptionItem.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Label.h"
#include "widgets/IMAlertView.h"
#include "widgets/ImageDownloader.h"

#include "tests/company/CompanyFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>

class CompanyEditorTest : public CompanyTest {
protected:
    using Editor = JobCompanySettingViewController;

    void SetUp() override {
        CompanyTest::SetUp();
        saved_ = fd::NotificationCenter::defaultCenter().observe(JobMsgCircleEnterManager::kProfileSaved, nullptr,
                                                                 [this](const auto&) { ++savedPosts; });
        switched_ = fd::NotificationCenter::defaultCenter().observe(JobMsgCircleEnterManager::kSwitchChanged, nullptr,
                                                                    [this](const auto&) { ++switchPosts; });
    }
    // One test installs the editor into the entry, which is shared by the whole process. Taking it
    // out here gives the next test the entry without an editor again.
    void TearDown() override {
        JobCompanySettingEntry::uninstallForTesting();
        CompanyTest::TearDown();
    }
    // A given profile replaces the peer's stored one before the push, since the editor asks for it
    // when it opens. Without one the editor gets what the peer holds at that moment, including
    // what an earlier save in the same test sent.
    std::shared_ptr<Editor> open(std::optional<nlohmann::ordered_json> profile = std::nullopt) {
        if (profile) profiles.setCompanyProfile(kUid, *profile);
        // Counted before the push, so that a second editor waits for its own load and not for the
        // first one's.
        const size_t before = asked(JobCompanyProxy::kCompanyInfoPath);
        auto editor = Editor::initWithCompanyName(std::string("演示公司"));
        nav->pushViewController(editor, false);
        ui::drive::advance(0.5);  // a transition still running takes the push after it
        waitFor(JobCompanyProxy::kCompanyInfoPath, before + 1);
        return editor;
    }
    static std::string remarks(const Editor& e, size_t row) { return e.dataArray[row]->remarks.value_or("<none>"); }
    static std::vector<std::string> ids(const Editor& e, size_t row) {
        std::vector<std::string> out;
        for (auto& item : e.dataArray[row]->selectedList) out.push_back(item->optionId.value_or("-"));
        return out;
    }
    // Closes the current alert with the given button. What the number means depends on the alert:
    // 1 goes on with the save in the welfare and upload questions, and 0 leaves the editor in the
    // question asked on going back.
    static void answer(int button) {
        auto* alert = IMUIUtility::currentAlert();
        ASSERT_TRUE(alert);
        alert->dismissWithClickedButtonIndex(button, false);
        ui::drive::advance(0.5);
    }
    // For saves that pass every check and raise no question. In other cases no update goes out
    // until something more is done, so those tests call the click handler themselves.
    void save(Editor& e) {
        size_t before = asked(JobCompanyProxy::kCompanyUpdatePath);
        e.saveButtonClickHandler();
        waitFor(JobCompanyProxy::kCompanyUpdatePath, before + 1);
    }
    int savedPosts = 0, switchPosts = 0;
    // The lambdas write to the counters through this. The tokens are declared after the counters
    // and are therefore destroyed before them.
    fd::ObserverToken saved_, switched_;
};

TEST_F(CompanyEditorTest, LoadsTheProfileIntoTheRowsAndUnlocks) {
    auto editor = open();
    EXPECT_EQ(editor->title(), "演示公司");
    EXPECT_EQ(remarks(*editor, Editor::kType), "超市");
    EXPECT_EQ(ids(*editor, Editor::kTrade), (std::vector<std::string>{"2", "1"}));
    // The trades keep the order of the profile, 2 before 1. The row joins the names with a comma
    // and a space, while the form that is sent uses a bare comma.
    EXPECT_EQ(remarks(*editor, Editor::kTrade), "零售/超市, 餐饮");
    // The demo profile comes without a nature, so a test that wants to save has to supply one
    // first.
    EXPECT_TRUE(editor->dataArray[Editor::kNature]->selectedList.empty());
    EXPECT_EQ(remarks(*editor, Editor::kAddress), "望京街道10号");
    ASSERT_TRUE(editor->workPlace);
    EXPECT_EQ(editor->workPlace->areaId, "1142");
    EXPECT_EQ(remarks(*editor, Editor::kContact), "王经理");
    EXPECT_EQ(remarks(*editor, Editor::kPhone), "010-88886666");
    EXPECT_EQ(storedUserValue(Editor::kCompanyPerKey), "55");
    // No photos: the success band, unlocked, the orange button.
    EXPECT_EQ(editor->nameLabel->text(), "公司资料同步完成，快上传公司照片吧");
    EXPECT_TRUE(editor->isUnlocked());
    EXPECT_FALSE(editor->saveButton->isHidden());
    EXPECT_TRUE(editor->graySaveButton->isHidden());
    EXPECT_EQ(editor->tableView->numberOfSections(), 3);
    ui::Renderer::saveScreenshotIfRequested(*window, "company-editor");
    // 2.0 + 26 * 0.02 = 2.52 s: the two seconds the band stays, then the time for it to close.
    ui::drive::advance(2.0 + 26 * 0.02);
    EXPECT_TRUE(editor->nameView->isHidden()) << "the band collapses after 2 s";
    EXPECT_DOUBLE_EQ(editor->alertHeight, 0);
    // With the band gone the table starts at the photo area's lower edge, overlapping it by 1.
    EXPECT_DOUBLE_EQ(editor->tableView->frame().origin.y, static_cast<double>(editor->imageChooseHeight) - 1);

    // "其他行业" for type 0; missing city id reads 0; size id as a number.
    auto profile = peer::InterviewCandidateService::demoCompanyProfile();
    profile["typeid"] = "0";
    profile.erase("cityid");
    profile["size"] = "20-99人";
    profile["sizeid"] = "12";
    profile["welfare"] = "包吃|包住";
    profile["welfareid"] = "1|2";
    auto other = open(profile);
    EXPECT_EQ(remarks(*other, Editor::kType), "其他行业");
    EXPECT_EQ(other->workPlace->cityId, "0");
    EXPECT_EQ(ids(*other, Editor::kSize), std::vector<std::string>{"12"});
    EXPECT_EQ(remarks(*other, Editor::kWelfare), "包吃, 包住");
    EXPECT_EQ(other->welfareIdData, "1|2");
}

// The rows the profile's completeness depends on show the red dot while empty, read by the names
// the editor gives them.
TEST_F(CompanyEditorTest, EmptyWelfareIntroductionAndAddressRowsShowTheRedDot) {
    // Reads section 1, whose first rows are welfare, address and introduction. Table rows start
    // again at 0 in each section, so row is not an index into dataArray.
    auto dotOf = [](Editor& e, int row) {
        auto* cell = dynamic_cast<JobCompanySettingTableViewCell*>(e.tableView->cellForRowAtIndexPath({1, row}));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a bool.
        EXPECT_TRUE(cell) << row;
        return cell && cell->redPointView && !cell->redPointView->isHidden();
    };
    auto editor = open();  // no welfare, no introduction, an address
    EXPECT_EQ(editor->dataArray[Editor::kSummary]->optionName, "公司简介");
    EXPECT_EQ(editor->dataArray[Editor::kAddress]->optionName, "详细地址");
    EXPECT_TRUE(dotOf(*editor, 0)) << "welfare";
    EXPECT_FALSE(dotOf(*editor, 1)) << "address";
    EXPECT_TRUE(dotOf(*editor, 2)) << "introduction";

    // The opposite case: a complete profile that lacks only the address. Between the two editors
    // each row is seen both with and without its dot.
    auto profile = peer::CompanyRecords::completeProfile();
    profile["address"] = "";
    auto other = open(profile);
    EXPECT_FALSE(dotOf(*other, 0)) << "welfare";
    EXPECT_TRUE(dotOf(*other, 1)) << "address";
    EXPECT_FALSE(dotOf(*other, 2)) << "introduction";
}

TEST_F(CompanyEditorTest, FailedLoadKeepsTheScreenLocked) {
    // A failure is queued for POST and for GET, so the load fails whichever of them the editor
    // uses.
    http.enqueue("POST", JobCompanyProxy::kCompanyInfoPath, peer::HttpReply::text("oops", "text/plain", 500));
    http.enqueue("GET", JobCompanyProxy::kCompanyInfoPath, peer::HttpReply::text("oops", "text/plain", 500));
    auto editor = Editor::initWithCompanyName(std::nullopt);
    nav->pushViewController(editor, false);
    settle();
    EXPECT_EQ(editor->nameLabel->text(), "公司资料获取失败，请稍后重试");
    EXPECT_FALSE(editor->isUnlocked());
    EXPECT_TRUE(editor->saveButton->isHidden());
    EXPECT_FALSE(editor->failImage->isHidden());
    ASSERT_TRUE(IMUIUtility::currentAlert());
}

TEST_F(CompanyEditorTest, ChecksInOrder) {
    auto editor = open();
    // The cases build on one another and cannot be reordered. A change first repairs what the
    // previous case was refused for, where that is needed, and then leaves the next item wrong, so
    // the hint shows which check comes first.
    struct Case {
        const char* name;
        std::function<void(Editor&)> change;
        const char* hint;
        // The row marked within its section, which is why type and contact both have 0. With -1 no
        // row is marked.
        int64_t markedRow;
    } cases[] = {
        {"no type", [](Editor& e) { e.dataArray[Editor::kType]->selectedList.clear(); }, "请选择公司类型", 0},
        {"no nature",
         [](Editor& e) { e.dataArray[Editor::kType]->selectedList = {IMSettingOptionItem::withIdName("2", "超市")}; },
         "请选择公司性质", 2},
        {"a three-character address",
         [](Editor& e) {
             e.updateTypeItemDataIndex({IMSettingOptionItem::withIdName("1", "私营")}, Editor::kNature);
             // The length is counted in characters: these three take nine bytes in UTF-8 and are
             // still too short. The next case adds one more character and gets past this check.
             e.workPlace->detailAddress = "望京路";
         },
         "详细地址需多于3个字", 1},
        {"contact null", [](Editor& e) {
             e.workPlace->detailAddress = "望京路1";
             e.dataArray[Editor::kContact]->remarks = "Null";
         }, "请输入联系人", 0},
        {"contact (null)", [](Editor& e) { e.dataArray[Editor::kContact]->remarks = "(null)"; }, "请输入联系人", 0},
        {"phone empty", [](Editor& e) {
             e.dataArray[Editor::kContact]->remarks = "李";
             e.dataArray[Editor::kPhone]->remarks = "";
         }, "请输入联系电话", 1},
        {"phone pattern", [](Editor& e) { e.dataArray[Editor::kPhone]->remarks = "12812345678"; }, "请填写有效电话号码", -1},
    };
    for (const auto& c : cases) {
        c.change(*editor);
        // Clears the marks of the previous case. Without this, a check that marks nothing would
        // seem to have marked the earlier row.
        editor->foucsCell = nullptr;
        editor->indexRow = -1;
        editor->saveButtonClickHandler();
        EXPECT_EQ(hint(), c.hint) << c.name;
        EXPECT_EQ(editor->indexRow, c.markedRow) << c.name;
        ui::drive::advance(3);
    }
    EXPECT_EQ(asked(JobCompanyProxy::kCompanyUpdatePath), 0u) << "nothing is sent";
    // The click is logged even when the save is refused.
    EXPECT_FALSE(usageEvents("tjob_qyzl_save_click-0").empty());
    EXPECT_EQ(usageEvents("tjob_qyzl_gsxzzz_show-0").size(), 1u);

    // The leading digits count as well as the length. 13812345678 passes and 12812345678 fails,
    // though only the second digit differs; 2345678 passes and 1345678 fails, though only the
    // first does.
    struct Phone {
        const char* text;
        bool ok;
    } phones[] = {{"13812345678", true}, {"12812345678", false}, {"2345678", true},     {"1345678", false},
                  {"010-88886666", true}, {"4001234567", true},   {"95013123456", true}, {"17012345678", true}};
    for (const auto& p : phones) EXPECT_EQ(Editor::matchesPhonePattern(p.text), p.ok) << p.text;
    // Words that stand for a missing value count as empty, but only when they are the whole text,
    // so "nulla" is accepted.
    for (const char* bad : {"", "null", "NULL", "Null", "(null)"}) EXPECT_FALSE(Editor::usableText(std::string(bad))) << bad;
    EXPECT_FALSE(Editor::usableText(std::nullopt));
    EXPECT_TRUE(Editor::usableText(std::string("nulla")));
}

TEST_F(CompanyEditorTest, SaveSendsTheRowsStoresAndTellsOnlyAfterAChange) {
    auto editor = open();
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    ASSERT_TRUE(drafts->getDataWithType(0).empty());
    // Unchanged: the nature is the only missing item, chosen by the chooser's report.
    editor->updateTypeItemDataIndex({IMSettingOptionItem::withIdName("3", "私营企业")}, Editor::kNature);
    // Put back to false after the chooser's report, so that this save runs as an unchanged one: it
    // is sent and stored, but no notification is posted.
    editor->isChanged = false;
    save(*editor);
    auto form = lastForm(JobCompanyProxy::kCompanyUpdatePath);
    EXPECT_EQ(form["typeid"], "2");
    EXPECT_EQ(form["entTrade"], "2,1");
    EXPECT_EQ(form["identical"], "0");
    EXPECT_EQ(form["urls"], "");
    EXPECT_EQ(form["localid"], "1142");
    EXPECT_EQ(form["contast"], "王经理");
    EXPECT_EQ(form["latitude"], "39.996201");
    EXPECT_EQ(form.count("welfareid"), 0u) << "no welfare row list: not sent";
    EXPECT_EQ(form.count("sizeid"), 0u);
    EXPECT_EQ(savedPosts, 0);
    EXPECT_EQ(switchPosts, 0);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back at the root";
    // Set although isChanged was false: the flag goes with the save and not with an edit.
    EXPECT_TRUE(IMMemMgr::sharedInstance().companyChangedFlag);
    auto stored = drafts->getDataWithType(0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("contactperson", ""), "王经理");
    EXPECT_EQ(stored[0].value("companyname", ""), "演示公司");
    EXPECT_EQ(stored[0].value("circleid", ""), "11421");
    const std::string per = storedUserValue(Editor::kCompanyPerKey).value_or("");
    EXPECT_NE(per, "55") << "the new completeness";

    // Changed: the contact; the draft only takes contact and phone; the saved notification.
    auto again = open();
    again->dataArray[Editor::kContact]->remarks = "李四";
    again->inputChange(true);
    save(*again);
    EXPECT_EQ(savedPosts, 1);
    EXPECT_EQ(switchPosts, 0) << "the circle's switch is not touched";
    stored = drafts->getDataWithType(0);
    // Still one draft: the second save updates the stored one and does not add another.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("contactperson", ""), "李四");
    EXPECT_EQ(stored[0].value("address", ""), "望京街道10号");
}

// An entry keeps its place and its comma even when its id and name are empty. The ids "2", "" and
// "1" give "2,,1", and an empty first entry gives a leading comma.
TEST_F(CompanyEditorTest, TradesJoinEveryEntryWithItsComma) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string ids, names;
    };
    const Case cases[] = {
        {{{"2", "餐饮"}}, "2", "餐饮"},
        {{{"2", "餐饮"}, {"1", "零售"}}, "2,1", "餐饮,零售"},
        {{{"", ""}, {"1", "零售"}}, ",1", ",零售"},
        {{{"2", "餐饮"}, {"", ""}, {"1", "零售"}}, "2,,1", "餐饮,,零售"},
    };
    for (const auto& c : cases) {
        auto editor = open();
        editor->updateTypeItemDataIndex({IMSettingOptionItem::withIdName("3", "私营企业")}, Editor::kNature);
        // A reference to the editor's own list, so these edits go straight into what is saved.
        auto& trades = editor->dataArray[Editor::kTrade]->selectedList;
        trades.clear();
        for (const auto& [id, name] : c.entries) trades.push_back(IMSettingOptionItem::withIdName(id, name));
        save(*editor);
        EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["entTrade"], c.ids);
        // The submitted model holds the ids exactly as the form does, and the names joined in the
        // same way, without the space used in the row.
        ASSERT_TRUE(editor->sumbitModel);
        EXPECT_EQ(editor->sumbitModel->industryid.value_or("?"), c.ids);
        EXPECT_EQ(editor->sumbitModel->industry.value_or("?"), c.names);
    }
}

TEST_F(CompanyEditorTest, WelfareQuestion) {
    auto profile = peer::InterviewCandidateService::demoCompanyProfile();
    // With a nature in the profile the save gets past the checks, so that the welfare comparison
    // alone decides whether a question comes up.
    profile["property"] = "私营";
    profile["propertyid"] = "1";
    struct Case {
        const char* name;
        std::optional<std::string> loaded;  // welfareid of the profile
        std::vector<std::pair<int64_t, const char*>> chosen;
        bool asks;
    } cases[] = {
        {"same ids", "1|2", {{1, "包吃"}, {2, "包住"}}, false},
        {"other ids", "1|2", {{1, "包吃"}, {3, "五险"}}, true},
        {"none before, some now", std::nullopt, {{1, "包吃"}}, true},
    };
    // The question comes when the chosen ids differ from the loaded ones. Loaded 1|2 with 1 and 2
    // chosen saves at once; 1|2 against 1 and 3 asks, and so does choosing 1 when none were
    // loaded.
    for (const auto& c : cases) {
        auto p = profile;
        // The comma operator puts both assignments under the if. Without loaded ids the demo
        // profile's welfare stays as it is.
        if (c.loaded) p["welfare"] = "包吃|包住", p["welfareid"] = *c.loaded;
        auto editor = open(p);
        std::vector<std::shared_ptr<IMPubWelfareDataModel>> tags;
        for (auto& [id, name] : c.chosen) {
            auto tag = std::make_shared<IMPubWelfareDataModel>();
            tag->welfareid = id;
            tag->welfarestring = std::string(name);
            tags.push_back(tag);
        }
        // Hands the choice over as the welfare list itself does. The std::any has to hold exactly
        // this vector type for a cast to succeed.
        editor->selectedFinishWithType(tags, JobWelfareViewController::kListType);
        EXPECT_TRUE(editor->isChanged);
        // Counted before the click, because without a question the update may already go out
        // during settle.
        size_t before = asked(JobCompanyProxy::kCompanyUpdatePath);
        editor->saveButtonClickHandler();
        settle();
        if (c.asks) {
            ASSERT_TRUE(IMUIUtility::currentAlert()) << c.name;
            EXPECT_EQ(asked(JobCompanyProxy::kCompanyUpdatePath), before) << c.name;
            answer(1);
            waitFor(JobCompanyProxy::kCompanyUpdatePath, before + 1);
            // "1" is sent after the question was answered with button 1, and "0" when no question
            // was needed.
            EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["identical"], "1") << c.name;
        } else {
            waitFor(JobCompanyProxy::kCompanyUpdatePath, before + 1);
            EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["identical"], "0") << c.name;
        }
        // The ids are joined with a bar: a single choice gives "1", the choices 1 and 3 give
        // "1|3". No case here chooses more than two.
        EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["welfareid"],
                  c.chosen.size() == 1 ? "1" : std::string("1|") + std::to_string(c.chosen[1].first))
            << c.name;
        ui::drive::advance(3);
    }
}

TEST_F(CompanyEditorTest, BackAsksOnlyAfterAChange) {
    auto editor = open();
    // Without a change the editor goes at once and asks nothing.
    editor->backAction();
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(IMUIUtility::currentAlert());

    auto changed = open();
    changed->inputChange(true);
    changed->backAction();
    ASSERT_TRUE(IMUIUtility::currentAlert());
    // With button 0 the editor goes as well, and the answer is logged once.
    answer(0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(usageEvents("tjob_qyzl_savewindowno_click").size(), 1u);
}

// The entry is asked before and after install, since only an installed editor is made by it. Code
// that calls make therefore needs to know the entry but not the editor's class.
TEST_F(CompanyEditorTest, EntryMakesTheEditorOnceInstalled) {
    auto standIn = JobCompanySettingEntry::make(std::string("甲"));
    EXPECT_FALSE(std::dynamic_pointer_cast<Editor>(standIn));
    Editor::install();
    auto made = JobCompanySettingEntry::make(std::string("甲"));
    auto editor = std::dynamic_pointer_cast<Editor>(made);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->companyName, "甲");
    // The rows exist although this editor was never shown and loaded no profile, so the row
    // constants can index dataArray from the start.
    EXPECT_EQ(editor->dataArray.size(), Editor::kRowCount);
}

// Adds stored and new photos to the editor tests. Stored ones arrive in the profile as text and
// load from the disk cache, while new ones carry their own bytes and go to the test peer for
// upload.
class CompanyEditorPhotoTest : public CompanyEditorTest {
protected:
    // A dash separates the entries and a bar separates the fields, of which the first is the path
    // and the second the label. The middle entry has two fields where the others have three, so
    // loading skips it.
    static constexpr const char* kPhotos = "/c/a.png|门面|大门-/c/bad|x-/c/b.png|办公|工位";
    // The stored photos come from the disk cache, whichever picture host is asked.
    void cachePhoto(const std::string& path) {
        auto png = ui::Image::filled({40, 40}, 1, ui::Color::blue())->pngData();
        for (int host = 1; host <= 8; ++host) {
            const std::string file =
                ImageDownloader::shared().diskPath("http://pic" + std::to_string(host) + "." + IMMemMgr::imageDomain() + path);
            ASSERT_FALSE(file.empty());
            // An ofstream does not create directories, so the parent has to exist before the
            // picture is written.
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }
    std::shared_ptr<Editor> openWithPhotos() {
        ServiceHosts::shared().setPictureUploadUrl(http.baseUrl() + "/userauth/pp/");
        // The cache is cleared before the pictures are written; the other way round they would be
        // lost again.
        ImageDownloader::shared().clearCache();
        cachePhoto("/c/a.png");
        cachePhoto("/c/b.png");
        auto profile = peer::InterviewCandidateService::demoCompanyProfile();
        profile["property"] = "私营";
        profile["propertyid"] = "1";
        profile["urls"] = kPhotos;
        auto editor = open(profile);
        settle();
        return editor;
    }
    // Adds a photo that has PNG bytes but no stored path, so a save has to upload it before the
    // update can name it.
    static void addNewPhoto(Editor& e, ui::Color colour) {
        auto item = std::make_shared<IMImageDragGridItem>();
        item->imageSource = 4;
        auto png = ui::Image::filled({60, 60}, 1, colour)->pngData();
        item->imageData.assign(png.begin(), png.end());
        e.imageChooseView->imageListView()->addItem(item);
        ui::drive::advance(0.5);
    }
};

TEST_F(CompanyEditorPhotoTest, StoredPhotosLoadThenUnlock) {
    auto editor = openWithPhotos();
    ASSERT_EQ(editor->imageModelArray.size(), 2u) << "the two-field entry is skipped";
    auto second = std::any_cast<std::shared_ptr<IMCompanyImageModel>>(editor->imageModelArray[1]->userSyncData);
    // The index counts the photos that were kept. This one is third in the text but has index 1,
    // so the skipped entry leaves no gap.
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(second->imageLabel, "办公");
    EXPECT_EQ(editor->imageChooseView->imageListView()->itemViews().size(), 2u);
    EXPECT_EQ(editor->nameLabel->text(), "公司资料同步完成");
    EXPECT_TRUE(editor->isUnlocked());
    EXPECT_TRUE(editor->imageChooseView->selectControlGroup()->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*window, "company-editor-photos");
}

TEST_F(CompanyEditorPhotoTest, NewPhotosUploadBeforeTheUpdate) {
    auto editor = openWithPhotos();
    addNewPhoto(*editor, ui::Color::red());
    addNewPhoto(*editor, ui::Color::green());
    // The first upload is answered at once, and the second is held until releaseHeld. That keeps
    // the progress view at 2/2 long enough to be read.
    http.enqueue("POST", "/userauth/pp/", peer::HttpReply::text("1.jpg"));
    peer::HttpReply held = peer::HttpReply::text("2.jpg");
    held.hold = true;
    http.on("POST", "/userauth/pp/", held);
    editor->saveButtonClickHandler();
    EXPECT_TRUE(editor->isChanged) << "new photos count as a change";
    ASSERT_TRUE(editor->progressView);
    EXPECT_EQ(editor->progressView->step, 2u);
    EXPECT_EQ(editor->progressView->remarkText(), "1/2 第1张新增照片上传中...");
    EXPECT_TRUE(editor->progressView->isShown());
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return editor->progressView->progress() == 2; }, 10));
    EXPECT_EQ(editor->progressView->remarkText(), "2/2 第2张新增照片上传中...");
    ui::Renderer::saveScreenshotIfRequested(*window, "company-editor-upload");
    // The progress may reach 2 before the second request has arrived at the peer, so the test
    // waits for the request and only then releases the reply.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return http.requestsTo("/userauth/pp/").size() >= 2; }, 10));
    http.releaseHeld();
    waitFor(JobCompanyProxy::kCompanyUpdatePath, 1);
    // Stored photos come first and keep their three fields. A new one is sent as the upload path
    // plus the file name from the reply, followed by two empty fields. The entry skipped on
    // loading is not sent back.
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["urls"],
              "/c/a.png|门面|大门-/c/b.png|办公|工位-/userauth/pp/1.jpg||-/userauth/pp/2.jpg||");
}

TEST_F(CompanyEditorPhotoTest, FailedUploadAsksAndCancelStops) {
    auto editor = openWithPhotos();
    addNewPhoto(*editor, ui::Color::red());
    addNewPhoto(*editor, ui::Color::green());
    // The first new photo fails and the second succeeds. Going on with button 1 then saves with
    // the stored photos and the second new one.
    http.enqueue("POST", "/userauth/pp/", peer::HttpReply::text("broken", "text/plain", 500));
    http.enqueue("POST", "/userauth/pp/", peer::HttpReply::text("2.jpg"));
    editor->saveButtonClickHandler();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return IMUIUtility::currentAlert() != nullptr; }, 10));
    EXPECT_FALSE(editor->progressView->isShown());
    // Two stored photos and two new ones, less the one that failed.
    EXPECT_EQ(editor->imageChooseView->imageListView()->itemViews().size(), 3u) << "the failed photo left the grid";
    EXPECT_EQ(asked(JobCompanyProxy::kCompanyUpdatePath), 0u);
    answer(1);
    waitFor(JobCompanyProxy::kCompanyUpdatePath, 1);
    EXPECT_EQ(lastForm(JobCompanyProxy::kCompanyUpdatePath)["urls"], "/c/a.png|门面|大门-/c/b.png|办公|工位-/userauth/pp/2.jpg||");

    // Cancelling in the progress view ends the save silently.
    ui::drive::advance(3);
    // This writes kPhotos into the peer's profile again, so the grid starts with two stored photos
    // and not with the three just saved.
    auto again = openWithPhotos();
    addNewPhoto(*again, ui::Color::red());
    peer::HttpReply held = peer::HttpReply::text("3.jpg");
    held.hold = true;
    http.on("POST", "/userauth/pp/", held);
    ASSERT_EQ(again->imageChooseView->imageListView()->itemViews().size(), 3u);
    again->saveButtonClickHandler();
    ui::drive::advance(0.1);
    ASSERT_TRUE(again->progressView->isShown());
    // The two uploads from the first half of the test count too, so this one is the third.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return http.requestsTo("/userauth/pp/").size() >= 3; }, 10));
    // Cancelled while the reply is still held. When the reply is released afterwards, it must not
    // bring the save back to life.
    again->progressView->alertViewOnCancel();  // the alert's "取消"
    EXPECT_FALSE(again->progressView->isShown());
    http.releaseHeld();
    settle();
    EXPECT_EQ(asked(JobCompanyProxy::kCompanyUpdatePath), 1u) << "no second update";
    // A photo whose upload was cancelled stays in the grid, unlike one whose upload failed.
    EXPECT_EQ(again->imageChooseView->imageListView()->itemViews().size(), 3u);
}
