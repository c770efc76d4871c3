/*
 * Puts the normal publish form, inside its own navigation controller, over a root screen and gives
 * tests short ways to read and drive it. A test usually sets the account, opens the form, edits
 * row models directly, taps publish or leaves, and then compares the peer's requests or the drafts
 * table with what it typed. The form must be opened before a helper reads or taps it, and opening
 * again replaces both the form and its navigation controller.
 */
#pragma once

#include "PublishFixture.h"

#include "foundation/Bundle.h"
#include "publishing/form/JobNormalPublishViewController.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Label.h"

#include <map>

// The normal form presented over a root screen, with helpers that read its rows, the drafts
// table and what the peer was sent.
class NormalFormTest : public PublishTest {
protected:
    // showRoot gives the window a new root controller on every call, so a form still presented by
    // an earlier call does not block this one.
    std::shared_ptr<JobNormalPublishViewController> openForm(const fd::Value& draft = fd::Value::object()) {
        showRoot();
        form = JobNormalPublishViewController::initWithData(draft);
        formNav = std::make_shared<IMNavigationController>(form);
        rootNav->presentViewController(formNav, false);
        settle();
        return form;
    }

    static void setCompany(bool has) { IMMemMgr::sharedInstance().zpVipInfo->createqy = has ? 1 : 0; }

    // Follows the order of listData, so comparing the result checks the display order as well as
    // the set of rows.
    std::vector<int64_t> rowTypes() const {
        std::vector<int64_t> types;
        for (const auto& row : form->listData)
            types.push_back(std::any_cast<std::shared_ptr<JobPublishCellModel>>(row->userData)->type);
        return types;
    }
    std::shared_ptr<JobPublishCellModel> row(int64_t type) const { return form->rowOfType(type); }
    // The two placeholders tell a row without a value from a row the template does not have.
    std::string info(int64_t type) const {
        auto r = row(type);
        return r ? r->info.value_or("(none)") : "(no row)";
    }
    std::string infoId(int64_t type) const {
        auto r = row(type);
        return r ? r->info_id.value_or("(none)") : "(no row)";
    }

    // The tap goes through the window, so the footer is scrolled into view first. A failed ASSERT
    // ends only this helper; the calling test goes on.
    void tapPublish() {
        if (IMUIUtility::hintView()) ui::drive::advance(2.5);  // a hint covers the window while it shows
        form->listView->scrollRectToVisible(form->listView->tableFooterView()->frame(), false);
        ui::drive::advance(0.1);
        ASSERT_TRUE(ui::drive::tap(*form->publishButton)) << ui::drive::dump(*window);
        settle();
    }

    // The leave sheet's button (0 leave, 1 save the draft and leave).
    void leaveBy(int index) {
        form->rightButtonClickHandler();
        ui::drive::advance(0.5);
        auto* sheet = ui::drive::find<IMActionSheet>(*window);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, index}));
        settle();
    }

    // The fields of the n-th publication the peer received.
    std::map<std::string, std::string> sent(size_t n = 0) const {
        // An index past the last request gives an empty map, which is why callers assert that the
        // map is not empty before reading fields. If a key repeats, its last value wins.
        auto posts = requestsTo(peer::PublishService::kPublishPath);
        std::map<std::string, std::string> fields;
        if (n >= posts.size()) return fields;
        for (auto& [k, v] : posts[n].formPairs()) fields[k] = v;
        return fields;
    }

    // Type 1 holds the unsent form, type 0 the defaults kept after a publication.
    static std::vector<fd::Value> drafts(int64_t type) {
        auto db = JobPrivateDBManager::create();
        return db->jobDraftsProxy()->getDataWithType(type);
    }

    // A job picked on the job-name screen, as that screen hands it over.
    static std::shared_ptr<JobPublishModel> pickedJob(std::optional<std::string> id, const std::string& title,
                                                      bool isSelect = false) {
        auto job = std::make_shared<JobPublishModel>();
        job->jobid = std::move(id);
        job->jobtitle = title;
        job->isSelect = isSelect;
        return job;
    }

    bool shows(const std::string& text) const {
        auto* shown = ui::drive::findByText(*window, text);
        return shown && ui::drive::isVisible(*shown);
    }

    std::shared_ptr<JobNormalPublishViewController> form;
    std::shared_ptr<IMNavigationController> formNav;
};

// A complete unsent form of template 3 (an account without company, a listed category).
inline fd::Value formTemplate3Draft() {
    // Ids and labels go in step: welfare "1|2" pairs with two labels, and displocalids "1,2,3"
    // repeats cityid, localid and circleid. The percent sign in jobcontent lets a test see how it
    // is escaped.
    return {{"type", 1},
            {"publishType", 3},
            {"title", "销售代表"},
            {"salarystring", "3000-5000元/月"},
            {"salaryid", "5"},
            {"welfarestring", "五险一金, 包吃"},
            {"welfareid", "1|2"},
            {"jobcontent", "负责销售，提成10%"},
            {"personnumber", "5"},
            {"edu", "大专"},
            {"eduid", "4"},
            {"experience", "1-3年"},
            {"experienceid", "3"},
            {"address", "东城区东长安街1号"},
            {"addressid", "0"},
            {"latitude", "39.915000"},
            {"longitude", "116.404000"},
            {"displocalnames", "北京,东城,王府井"},
            {"displocalids", "1,2,3"},
            {"cityid", "1"},
            {"localid", "2"},
            {"circleid", "3"},
            {"companyname", "演示公司"},
            {"contactperson", "王五"},
            {"phone", "13800138000"},
            {"jobtype", "销售代表"},
            {"jobtypeid", "2101"}};
}
