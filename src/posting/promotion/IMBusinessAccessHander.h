#pragma once

#include "posting/promotion/IMBusinessAccessProxy.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;
class IMBusinessAccessDataModel;
class IMBusinessAccessViewController;
namespace ui {
class TableView;
class ViewController;
}  // namespace ui

class IMBusinessAccessHanderDelegate {
public:
    virtual ~IMBusinessAccessHanderDelegate() = default;
    // One of the extra titles the screen gave was chosen, for this record.
    virtual void otherTitleSelectWithInfo(const std::string& title, const std::shared_ptr<IMBaseObjectModel>& info) {
        (void)title, (void)info;
    }
};

// The promotion menu of one screen: an action sheet with the screen's extra titles first,
// then the promotion kinds the record's paid-service state allows ("cancpc", "cantop",
// "canadvt"), then "Cancel". A promotion kind pushes the promotion screen for the record
// (kinds 1 precise, 3 top, 2 intelligent) on the screen's navigation controller; an extra
// title goes back to the delegate. When the page closes, the record's state is fetched again
// and stored in it.
class IMBusinessAccessHander : public IMActionSheetDelegate,
                               public IMBusinessAccessViewControllerDelegate,
                               public IMBusinessAccessProxyDelegate,
                               public std::enable_shared_from_this<IMBusinessAccessHander> {
public:
    static constexpr int kKindPrecise = 1;
    static constexpr int kKindIntelligent = 2;
    static constexpr int kKindTop = 3;

    static std::shared_ptr<IMBusinessAccessHander> initWithViewControllerWithPostTableView(
        std::weak_ptr<ui::ViewController> screen, std::weak_ptr<ui::TableView> table);

    std::weak_ptr<IMBusinessAccessHanderDelegate> delegate;
    void setDelegate(std::weak_ptr<IMBusinessAccessHanderDelegate> d) { delegate = std::move(d); }

    void showBusinessMenuWithInfoWithOtherTitle(const std::shared_ptr<IMBaseObjectModel>& info,
                                                const std::vector<std::string>& otherTitles);

    // The paid-service state of a position or a post; null for another record.
    static std::shared_ptr<IMBusinessAccessDataModel> bizstateOf(const std::shared_ptr<IMBaseObjectModel>& info);
    // Stores the state in a position or a post; false for another record.
    static bool setBizstateOf(const std::shared_ptr<IMBaseObjectModel>& info,
                              std::shared_ptr<IMBusinessAccessDataModel> state);

    void businessViewControllerWillClose() override;
    void reqBusinessStateSuccess(const std::shared_ptr<IMBusinessAccessDataModel>& state) override;
    void reqBusinessStateFail(const std::string& message) override;

    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    std::shared_ptr<IMActionSheet> actionSheet;
    std::shared_ptr<IMBaseObjectModel> info;
    // The titles of the shown menu, in button order (Cancel last).
    std::vector<std::string> menus;
    std::shared_ptr<IMBusinessAccessViewController> business;
    std::shared_ptr<IMBusinessAccessProxy> businessProxy = std::make_shared<IMBusinessAccessProxy>();
    std::string infoId;

private:
    struct Row {
        std::string title;
        int kind;  // 0 for an extra title
    };
    std::weak_ptr<ui::ViewController> screen_;
    std::weak_ptr<ui::TableView> table_;
    std::vector<Row> rows_;
};
