/*
 * Checks the form, sends the publish request and deals with the reply. A tap on the publish button
 * compares the work place's city with the located one, may ask the user about a difference, and
 * then goes to submitJobWithDictionary, which gathers the rows, stops at the first failed check
 * and sends. publishReply splits success from refusal; a refusal that needs binding goes to the
 * binding manager, and monkeyKingConfirmPressedWithDict re-enters the submission with extra
 * values. Once isChanged is set, the city question is not asked again.
 */
#include "publishing/form/JobNormalPublishViewController.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "publishing/form/JobPublishFormCheck.h"
#include "publishing/form/JobPublishFormText.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/requests/JobNormalPublishProxy.h"
#include "publishing/templates/JobTemplateCode.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobPublishFailedModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

// Joins with "|" and adds no leading separator: "" and "5" give "5", then "5" and "8" give "5|8".
std::string JobNormalPublishViewController::changeStringSplice(const std::string& text, const std::string& code) {
    return text.empty() ? code : text + "|" + code;
}

// Creates the manager on first use. publishSucceeded tests the member directly instead, so a
// publication without a binding step does not create a manager just to dismiss it.
std::shared_ptr<JobMonkeyKingManager> JobNormalPublishViewController::jobMonkeyManager() {
    if (!jobMonkeyManager_) jobMonkeyManager_ = std::make_shared<JobMonkeyKingManager>();
    return jobMonkeyManager_;
}

// Yields the place whose city is compared with the located one: the picked place, else the draft's
// when it has both coordinates, else an empty model. The last case has a side effect on isChanged
// that submitClickHandler relies on.
std::shared_ptr<IMPubAddressDataModel> JobNormalPublishViewController::submitAddress() {
    auto address = std::make_shared<IMPubAddressDataModel>();
    if (addressModel) {
        address->curCoordinate = addressModel->curCoordinate;
        address->detailAddress = addressModel->detailAddress;
        address->cityId = addressModel->cityId;
    } else if (draftData.contains("latitude") && draftData.contains("longitude")) {
        address->curCoordinate = {ValueReading::doubleValue(draftData.at("latitude")),
                                  ValueReading::doubleValue(draftData.at("longitude"))};
        address->detailAddress = formText::of(draftData, "address");
        address->cityId = formText::of(draftData, "cityid");
    } else {
        // With no place to compare, this keeps the city alert from appearing. It also makes
        // template 0 include the work-place row the next time its rows are built.
        isChanged = true;
    }
    return address;
}

void JobNormalPublishViewController::submitClickHandler() {
    view()->endEditing(true);
    const char* name = publishTemplateId == 2 || publishTemplateId == 3   ? "2"
                       : publishTemplateId == 4 || publishTemplateId == 5 ? "0"
                                                                          : "1";
    JobReport::jobPUReportWithDictionary("tjob_ptfb_faban_click", {{"name", name}});
    auto address = submitAddress();
    // submitAddress has to run before this test because it may set isChanged. For example, picked
    // city "1" against located city "2" raises the alert, while equal ids or no located place
    // submit straight away.
    const bool otherCity = !isChanged && loactionAddressModel && address->cityId != loactionAddressModel->cityId;
    if (!otherCity) {
        submitJobWithDictionary(fd::Value::object());
        return;
    }
    auto& bundle = fd::Bundle::main();
    // The alert's callback holds the screen weakly and does nothing once the screen is gone.
    std::weak_ptr<JobNormalPublishViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        bundle.localizedString("job_publish_alert_yes"), bundle.localizedString("job_publish_alert_no"),
        bundle.localizedString("job_publish_alert_title"), bundle.localizedString("job_publish_alert_info"),
        [weak, address](int index, const std::optional<std::string>&) {
            auto screen = weak.lock();
            if (!screen) return;
            if (index == 0) {
                screen->submitJobWithDictionary(fd::Value::object());
            } else if (index == 1) {
                // Set first, because rowTypesOfTemplate lists type 7 for template 0 only when
                // isChanged is true, and the new row's position is taken from that list. The row
                // step in turn precedes the chooser, since it sets currentCellData, where
                // finishWorkPlaceWithDetailModel writes the address.
                screen->isChanged = true;
                screen->showWorkPlaceRowAtOnce();
                screen->showWorkplaceViewControllerWithAddressData(true, address);
            }
        });
}

// The place chosen after the city alert must reach the form at once: the work-place row is
// shown where the template hides it (in template 4 until the rows are rebuilt), the other rows
// keep what they hold, and the chooser's answer lands in that row.
void JobNormalPublishViewController::showWorkPlaceRowAtOnce() {
    auto row = rowOfType(7);
    if (!row) {
        const auto types = rowTypesOfTemplate(publishTemplateId);
        row = publishData(7);
        auto cell = std::make_shared<JobSimpleListCellModel>();
        cell->title = row->title.value_or("");
        cell->userData = row;
        // The position is the number of rows on the form whose types come before 7 in the
        // template. In template 0 the types 0, 1, 2 and 3 are counted, giving index 4; template 4
        // has no type 7, so the row goes to the end.
        size_t at = listData.size();
        for (size_t i = 0, shown = 0; i < types.size(); ++i) {
            if (types[i] == 7) {
                at = shown;
                break;
            }
            if (rowOfType(types[i])) ++shown;
        }
        listData.insert(listData.begin() + static_cast<std::ptrdiff_t>(std::min(at, listData.size())), cell);
        // The total height has to grow with the row, since the scroll switch and the keyboard code
        // compare against it.
        cellTotailHeight += JobNormalPublishTableViewCell::rowHeightFor(row.get());
        if (listView) listView->setScrollEnabled(cellTotailHeight > ui::Screen::main().bounds().height() - 64);
        reloadList();
    }
    currentCellData = row;
}

// Second entry to the submission, with dict as the starting parameters. Keys that the rows also
// write may be replaced, except phone.
void JobNormalPublishViewController::monkeyKingConfirmPressedWithDict(const fd::Value& dict) {
    submitJobWithDictionary(dict);
}

void JobNormalPublishViewController::submitJobWithDictionary(const fd::Value& initial) {
    fd::Value params = initial.is_object() ? initial : fd::Value::object();
    for (const auto& row : listData) {
        auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(row->userData);
        if (!model) continue;
        draftsDataWithDraftDictionaryWithIndex(model, params, model->type);
        const std::string prompt = model->prompt.value_or("");
        // Rows are checked in list order, so the hint concerns the topmost row that fails, and
        // nothing is sent.
        if (auto failure = formCheck::failureOf(model->type, model->info, prompt)) {
            IMUIUtility::showFailedHintCompletionBlock(*failure, nullptr);
            return;
        }
    }
    // With false, the phone, place and contact person that a short template does not show stay out
    // of the request. rememberPublished adds them after success, so they still reach the stored
    // defaults.
    writeRowsNotShown(params, false);
    // Both values are also sent under a second name; later publishSucceeded reads contact and
    // rememberPublished reads jobname.
    if (params.contains("contactperson")) params["contact"] = params.at("contactperson");
    if (params.contains("title")) params["jobname"] = params.at("title");
    JobReport::jobPUReportWithDictionary("tjob_ptfb_nrbg", {{"genre", formCheck::changeCodes(params, draftData)}});
    if (!jobPubProxy) {
        jobPubProxy = std::make_shared<JobNormalPublishProxy>();
        JobPublishMgr::sharePublishManager().setCompanyPercentFlag(1);
    }
    IMUIUtility::showLoading("发布中...");
    // The parameters are kept for the callback because the success path needs exactly what was
    // sent, even if rows change while the request runs. The screen is held strongly, so it still
    // exists when the reply is handled.
    auto sent = std::make_shared<fd::Value>(std::move(params));
    auto screen = self();
    jobPubProxy->publishJobWithReqDataRespBlock(
        *sent, [screen, sent](const fd::Value& result, const std::optional<std::string>& message, bool success) {
            screen->publishReply(result, message.value_or(""), success, *sent);
        });
}

void JobNormalPublishViewController::publishReply(const fd::Value& result, const std::string& message, bool success,
                                                  fd::Value sent) {
    // Comes before the branches so that the loading view is hidden on every path.
    IMUIUtility::hideLoading();
    if (success) {
        // A reply that is not an object becomes an empty one, so the key lookups in
        // publishSucceeded simply find nothing.
        publishSucceeded(result.is_object() ? result : fd::Value::object(), std::move(sent));
        return;
    }
    auto refusal = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(result);
    if (jobPublishRefusalNeedsBinding(*refusal)) {
        jobMonkeyManager()->jobPublishFailManagerResultMsgController(*refusal, message, self());
        return;
    }
    JobReport::jobPUReportWithDictionary("tjob_fa_failed", {{"from", JobPublishMgr::sharePublishManager().fromType()}});
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void JobNormalPublishViewController::publishSucceeded(const fd::Value& result, fd::Value sent) {
    auto& manager = JobPublishMgr::sharePublishManager();
    JobReport::jobPUReportWithDictionary("tjob_ptfb_success", fd::Value());
    manager.setFromType(101);
    manager.setCompanyPercentFlag(1);
    // The flag stays at 1 unless the reply has a companyper that reads as 0; a missing key changes
    // nothing.
    if (result.contains("companyper") && ValueReading::intValue(result.at("companyper")) == 0)
        manager.setCompanyPercentFlag(0);
    if (result.contains("companypercent")) {
        auto db = IMPrivateDatabaseManageObject::create();
        if (db && db->keyValueProxy)
            db->keyValueProxy->setValueForKey(ValueReading::description(result.at("companypercent")), "Job_CompanyInfo_per");
    }
    // hasCompany reports false while createqy is 0; after this, later job picks get the company
    // templates 0, 2 and 4. An account that already had a company keeps its details. The block
    // reads sent, so it has to come before the move below.
    if (auto& vip = IMMemMgr::sharedInstance().zpVipInfo; vip && vip->createqy == 0) {
        vip->createqy = 1;
        vip->companyname = formText::of(sent, "companyname");
        vip->phone = formText::of(sent, "phone");
        vip->contact = formText::of(sent, "contact");
    }
    rememberPublished(std::move(sent));
    // Without a Jobid the manager is passed a null value.
    const fd::Value jobId = result.contains("Jobid") ? result.at("Jobid") : fd::Value();
    manager.showPreferViewController(jobId);
    if (jobMonkeyManager_) jobMonkeyManager_->jobMonkeyKingViewDismiss();
    if (auto enter = formText::of(result, "gokuentermsg"))
        IMUIUtility::showOkAlertViewTitleMesageCallback(fd::Bundle::main().localizedString("Confirm"), "", *enter, nullptr);
}

// Drafts and history after a publication: the unsent form goes, the defaults take what was
// sent, and the job name joins the history of the name search.
void JobNormalPublishViewController::rememberPublished(fd::Value sent) {
    auto db = JobPrivateDBManager::create();
    auto drafts = db ? db->jobDraftsProxy() : nullptr;
    if (drafts) drafts->deleteDataWithType(1);
    writeRowsNotShown(sent, true);
    if (drafts) {
        auto defaults = drafts->getDataWithType(0);
        if (!defaults.empty()) {
            fd::Value first = defaults.front();
            // Merges key by key, with sent values winning: defaults of phone 1 and address A, plus
            // a sent phone 2, give phone 2 and address A. The type is set after the loop so that a
            // type among the sent keys cannot turn the defaults into a draft.
            for (auto it = sent.begin(); it != sent.end(); ++it) first[it.key()] = it.value();
            first["type"] = 0;
            drafts->update_DraftsData(first);
        } else {
            sent["type"] = 0;
            drafts->insert_DraftsData(sent);
        }
    }
    // Runs even when the drafts table is unavailable, with empty text for a missing id or name.
    jobTemplateAddHistory(formText::of(sent, "jobtypeid").value_or(""), formText::of(sent, "jobname").value_or(""));
}
