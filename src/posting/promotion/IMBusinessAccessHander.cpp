#include "posting/promotion/IMBusinessAccessHander.h"

#include "foundation/Bundle.h"
#include "posting/notes/IMUserNoteModel.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "storage/models/JobPositionDataModel.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

std::shared_ptr<IMBusinessAccessHander> IMBusinessAccessHander::initWithViewControllerWithPostTableView(
    std::weak_ptr<ui::ViewController> screen, std::weak_ptr<ui::TableView> table) {
    auto handler = std::make_shared<IMBusinessAccessHander>();
    handler->screen_ = std::move(screen);
    handler->table_ = std::move(table);
    return handler;
}

std::shared_ptr<IMBusinessAccessDataModel> IMBusinessAccessHander::bizstateOf(const std::shared_ptr<IMBaseObjectModel>& record) {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(record)) return position->bizstate;
    if (auto note = std::dynamic_pointer_cast<IMUserNoteModel>(record)) return note->bizstate;
    return nullptr;
}

void IMBusinessAccessHander::showBusinessMenuWithInfoWithOtherTitle(const std::shared_ptr<IMBaseObjectModel>& record,
                                                                    const std::vector<std::string>& otherTitles) {
    info = record;
    rows_.clear();
    for (const auto& title : otherTitles) rows_.push_back({title, 0});
    auto& bundle = fd::Bundle::main();
    if (auto state = bizstateOf(record)) {
        if (state->cancpc.value_or(false)) rows_.push_back({bundle.localizedString("business_accurate_title"), kKindPrecise});
        if (state->cantop.value_or(false)) rows_.push_back({bundle.localizedString("business_stickie_title"), kKindTop});
        if (state->canadvt.value_or(false))
            rows_.push_back({bundle.localizedString("business_intelligent_title"), kKindIntelligent});
    }
    std::vector<std::string> titles;
    for (const auto& row : rows_) titles.push_back(row.title);
    actionSheet = ui::make<IMActionSheet>(std::nullopt, weak_from_this(), bundle.localizedString("Cancel"), std::nullopt,
                                          titles);
    actionSheet->showInView(nullptr);
}

void IMBusinessAccessHander::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;  // Cancel
    const Row row = rows_[size_t(index)];
    if (row.kind == 0) {
        if (auto d = delegate.lock()) d->otherTitleSelectWithInfo(row.title, info);
        return;
    }
    auto screen = screen_.lock();
    auto* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation) return;
    auto promotion = std::make_shared<IMBusinessAccessViewController>(info, row.kind);
    promotion->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(promotion, true);
}
