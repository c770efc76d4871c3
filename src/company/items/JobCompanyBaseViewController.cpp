/*
 * Shares the fetch, mark, report and close steps among the item screens. A reply lands in one of
 * the two req methods: success fills `listData` and marks what the row already holds, failure
 * leaves the screen. A subclass then passes its result to reportList and closes, in that order,
 * since closing may release the screen.
 */
#include "company/items/JobCompanyBaseViewController.h"

#include "settings/options/IMSettingOptionItem.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>

// The delegate pointer aliases the screen's own control block, so a shared_ptr must already own
// the screen; calling this from a constructor would throw.
std::shared_ptr<JobCompanyProxy> JobCompanyBaseViewController::makeProxy() {
    auto made = std::make_shared<JobCompanyProxy>();
    made->delegate = std::shared_ptr<JobCompanyDelegate>(shared_from_this(), static_cast<JobCompanyDelegate*>(this));
    return made;
}

// Choices without an optionId, or whose id is not among the options, are not counted. With options
// 1, 3, 5 and choices 3 and 9, selectedNum becomes 1 and a sort gives 3, 1, 5.
void JobCompanyBaseViewController::reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) {
    IMUIUtility::hideLoading();
    selectedNum = 0;
    listData = list;
    if (selectedListData.empty()) return;
    const size_t count = selectedListData.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& chosen = selectedListData[i];
        if (chosen && chosen->optionId) {
            auto found = std::find_if(listData.begin(), listData.end(), [&](const auto& option) {
                return option && option->optionId == chosen->optionId;
            });
            if (found != listData.end()) {
                ++selectedNum;
                (*found)->isSelected = 1;
            }
        }
        if (sortFlag)
            std::stable_sort(listData.begin(), listData.end(), [](const auto& a, const auto& b) {
                return (a && a->isSelected) && !(b && b->isSelected);
            });
    }
}

void JobCompanyBaseViewController::reqCompanyFail(const std::string& message) {
    IMUIUtility::hideLoading();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    IMUIUtility::showFailedHintCompletionBlock(message, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    });
}

void JobCompanyBaseViewController::reportList(const JobCompanyOptions& list) {
    if (auto receiver = delegate.lock()) receiver->updateTypeItemDataIndex(list, itemIndex);
}

void JobCompanyBaseViewController::closeChooser() {
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->dissmisPopupViewWithAnimated(true);
        // Returning here keeps the navigation stack under the pop-up from being popped as well.
        return;
    }
    closePushed();
}

void JobCompanyBaseViewController::closePushed() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
