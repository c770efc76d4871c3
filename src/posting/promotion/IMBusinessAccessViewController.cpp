#include "posting/promotion/IMBusinessAccessViewController.h"

#include "foundation/Bundle.h"

IMBusinessAccessViewController::IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> promoted, int promotion)
    : record(std::move(promoted)), kind(promotion) {
    opened().push_back(promotion);
}

void IMBusinessAccessViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    static const char* const keys[] = {"business_accurate_title", "business_intelligent_title", "business_stickie_title"};
    if (kind >= 1 && kind <= 3) setTitle(fd::Bundle::main().localizedString(keys[kind - 1]));
}

std::vector<int>& IMBusinessAccessViewController::opened() {
    static std::vector<int> kinds;
    return kinds;
}
