#include "posting/promotion/IMBusinessAccessViewController.h"

#include "foundation/Bundle.h"
#include "posting/notes/IMUserNoteModel.h"
#include "storage/models/JobPositionDataModel.h"

namespace {
std::string idOf(const std::shared_ptr<IMBaseObjectModel>& record) {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(record)) return position->jobid.value_or("");
    if (auto note = std::dynamic_pointer_cast<IMUserNoteModel>(record)) return std::to_string(note->postid);
    return "";
}
}  // namespace

IMBusinessAccessViewController::IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> promoted, int promotion)
    : record(std::move(promoted)), kind(promotion) {
    infoId = idOf(record);
    opened().push_back(promotion);
}

void IMBusinessAccessViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    static const char* const keys[] = {"business_accurate_title", "business_intelligent_title", "business_stickie_title"};
    if (kind >= 1 && kind <= 3) setTitle(fd::Bundle::main().localizedString(keys[kind - 1]));
}

void IMBusinessAccessViewController::backAction() {
    if (auto d = delegate.lock()) d->businessViewControllerWillClose();
    IMBaseViewController::backAction();
}

std::vector<int>& IMBusinessAccessViewController::opened() {
    static std::vector<int> kinds;
    return kinds;
}
