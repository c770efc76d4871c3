/*
 * Turns the form's rows into the key/value record used both for a stored draft and for the publish
 * request, and handles leaving the form. One function writes a single row type into a dictionary;
 * saveDraft and the submit code call it for the rows in listData, then call writeRowsNotShown for
 * types without a row. The cancel button opens a sheet whose answer either closes the form or
 * stores a draft first. A draft is stored as type 1 with its template number, which viewDidLoad
 * reads back.
 */
#include "publishing/form/JobNormalPublishViewController.h"

#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "publishing/form/JobPublishFormText.h"
#include "publishing/manager/JobPublishModel.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/NavigationController.h"

namespace {

// A missing part leaves an empty slot and both separators are written in any case, so position
// tells the three parts apart: "A", nothing and "C" give "A,,C".
std::string joined(const std::optional<std::string>& a, const std::optional<std::string>& b,
                   const std::optional<std::string>& c) {
    return a.value_or("") + "," + b.value_or("") + "," + c.value_or("");
}

}  // namespace

// Writes one row type and leaves the keys of other types alone. A null row is allowed: types 0 to
// 6 and 8 then write nothing, while 7, 9, 10 and 11 can take their values from the place models,
// the draft or the picked job. writeRowsNotShown depends on this.
void JobNormalPublishViewController::draftsDataWithDraftDictionaryWithIndex(
    const std::shared_ptr<JobPublishCellModel>& row, fd::Value& dictionary, int64_t type) {
    if (!dictionary.is_object()) dictionary = fd::Value::object();
    switch (type) {
    case 0: if (row) formText::put(dictionary, "title", row->info); break;
    case 1:
        if (row) formText::put(dictionary, "salaryid", row->info_id), formText::put(dictionary, "salarystring", row->info);
        break;
    case 2:
        if (row) formText::put(dictionary, "welfareid", row->info_id), formText::put(dictionary, "welfarestring", row->info);
        break;
    case 3: if (row) formText::put(dictionary, "jobcontent", row->info); break;
    case 4: if (row) formText::put(dictionary, "personnumber", row->info); break;
    case 5: if (row) formText::put(dictionary, "eduid", row->info_id), formText::put(dictionary, "edu", row->info); break;
    case 6:
        if (row) formText::put(dictionary, "experienceid", row->info_id), formText::put(dictionary, "experience", row->info);
        break;
    case 7: {
        // The address text comes from the first source that has one: the place picked in the
        // chooser, then the draft, then the located place. The row's own text is not read here. A
        // picked or located place gets addressid 0, while a draft passes on its own id or has the
        // key erased, so an id written earlier cannot stay beside the draft's address.
        if (addressModel && addressModel->detailAddress) {
            dictionary["address"] = *addressModel->detailAddress;
            dictionary["addressid"] = 0;
        } else if (draftData.contains("address") || draftData.contains("addressid")) {
            formText::put(dictionary, "address", formText::of(draftData, "address"));
            if (draftData.contains("addressid")) dictionary["addressid"] = draftData.at("addressid");
            else dictionary.erase("addressid");
        } else if (loactionAddressModel && loactionAddressModel->detailAddress) {
            dictionary["address"] = *loactionAddressModel->detailAddress;
            dictionary["addressid"] = 0;
        }
        // Coordinates and area ids come from the draft whenever no place was picked and the draft
        // is not empty; the break below then skips the keys taken from a place model.
        const bool fromDraft = !addressModel && draftData.is_object() && !draftData.empty();
        if (fromDraft) {
            for (const char* key :
                 {"latitude", "longitude", "displocalnames", "displocalids", "cityid", "localid", "circleid"})
                formText::put(dictionary, key, formText::of(draftData, key));
            break;
        }
        const auto& place = addressModel ? addressModel : loactionAddressModel;
        if (!place) break;
        dictionary["latitude"] = formText::numberText(place->curCoordinate.latitude);
        dictionary["longitude"] = formText::numberText(place->curCoordinate.longitude);
        dictionary["displocalnames"] = joined(place->cityName, place->areaName, place->bussName);
        dictionary["displocalids"] = joined(place->cityId, place->areaId, place->bussId);
        formText::put(dictionary, "cityid", place->cityId);
        formText::put(dictionary, "localid", place->areaId);
        formText::put(dictionary, "circleid", place->bussId);
        break;
    }
    case 8: if (row) formText::put(dictionary, "companyname", row->info); break;
    case 9: formText::put(dictionary, "contactperson", row ? row->info : formText::of(draftData, "contactperson")); break;
    case 10:
        // A phone already in the dictionary wins over the row, so a number passed in through
        // monkeyKingConfirmPressedWithDict survives the row loop.
        if (!dictionary.contains("phone"))
            formText::put(dictionary, "phone", row ? row->info : formText::of(draftData, "phone"));
        break;
    case 11:
        if (row) {
            formText::put(dictionary, "jobtypeid", row->info_id);
            formText::put(dictionary, "jobtype", row->info);
        } else if (selectedData) {
            // Without a category row the picked job stands in: its id becomes jobtypeid and its
            // title jobtype.
            formText::put(dictionary, "jobtypeid", selectedData->jobid);
            formText::put(dictionary, "jobtype", selectedData->jobtitle);
        }
        break;
    default: break;
    }
}

// The rows that the form keeps without showing them: the picked job's category where the
// template has no category row (where it has one, the row's choice stands), and the defaults'
// phone, place and contact person for the short templates.
void JobNormalPublishViewController::writeRowsNotShown(fd::Value& dictionary, bool withDefaults) {
    // A row in listData has already been written by the caller's loop, so a null row is passed
    // just for types that have none.
    if (!rowOfType(11)) draftsDataWithDraftDictionaryWithIndex(nullptr, dictionary, 11);
    if (!withDefaults) return;
    if (publishTemplateId == 0) {
        if (!rowOfType(10)) draftsDataWithDraftDictionaryWithIndex(nullptr, dictionary, 10);
        if (!rowOfType(7)) draftsDataWithDraftDictionaryWithIndex(nullptr, dictionary, 7);
    }
    if ((publishTemplateId == 0 || publishTemplateId == 1) && !rowOfType(9))
        draftsDataWithDraftDictionaryWithIndex(nullptr, dictionary, 9);
}

void JobNormalPublishViewController::rightButtonClickHandler() {
    JobReport::jobPUReportWithDictionary("tjob_ptfb_qux_click", fd::Value());
    view()->endEditing(true);
    auto& bundle = fd::Bundle::main();
    // The order of the two titles in the vector fixes the indexes tested in
    // actionSheetClickedButtonAtIndex: 0 leaves without saving, 1 saves a draft and then leaves.
    auto sheet = std::make_shared<IMActionSheet>(
        bundle.localizedString("job_publish_logout"), self(), bundle.localizedString("Cancel"), std::nullopt,
        std::vector<std::string>{bundle.localizedString("job_publish_exit"), bundle.localizedString("job_publish_drafts")});
    sheet->showInView(view().get());
}

void JobNormalPublishViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index == 0) {
        JobReport::jobPUReportWithDictionary("tjob_ptfb_tuic_click", fd::Value());
        if (auto* nav = navigationController()) nav->dismissViewController(true);
    } else if (index == 1) {
        saveDraft();
        if (auto* nav = navigationController()) nav->dismissViewController(true);
    }
}

// Builds the draft from the current rows without the checks that submitting runs, so a half-filled
// form can be stored.
void JobNormalPublishViewController::saveDraft() {
    JobReport::jobPUReportWithDictionary("tjob_ptfb_baoccg_click", fd::Value());
    fd::Value draft = fd::Value::object();
    for (const auto& row : listData) {
        // This cast throws on a different type, so whatever adds a row to listData must put a
        // shared_ptr to JobPublishCellModel in userData. A null pointer is skipped.
        auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(row->userData);
        if (model) draftsDataWithDraftDictionaryWithIndex(model, draft, model->type);
    }
    writeRowsNotShown(draft, true);
    // viewDidLoad reads publishType to choose the same template again; the type 1 set next is what
    // isType1Draft tests before publishData refills the job rows.
    draft["publishType"] = publishTemplateId;
    draft["type"] = 1;
    auto drafts = JobPrivateDBManager::create();
    auto proxy = drafts ? drafts->jobDraftsProxy() : nullptr;
    if (!proxy) return;
    // The draft is built from scratch, so updatetime is carried over from the stored type 1
    // record, or left out when there is none.
    auto existing = proxy->getDataWithType(1);
    if (!existing.empty() && existing.front().contains("updatetime"))
        draft["updatetime"] = existing.front().at("updatetime");
    proxy->replaceFirst_DraftsData(draft);
}
