#pragma once

#include "settings/message/IMMessageSettingItem.h"
#include "settings/message/IMMessageSettingProxy.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Switch;
}

// "消息提醒": whether the system lets the app notify, and the user's message switches
// (sound, vibration, preferred visitors, do-not-disturb, office assistant). Nothing is sent.
class IMMessageSelectViewController : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    using Section = std::vector<std::shared_ptr<IMMessageSettingItem>>;
    static constexpr int kSwitchTag = 1001;
    static constexpr int kStateLabelTag = 1002;

    IMMessageSelectViewController();
    std::string typeName() const override { return "IMMessageSelectViewController"; }

    void viewDidLoad() override;
    void initData();
    void initTableView();

    void audioSwitchChanged(ui::Switch& sender);
    void vibrateSwitchChanged(ui::Switch& sender);
    void donotRemindSwitchChanged(ui::Switch& sender);
    void callerTrackOnChanged(ui::Switch& sender);
    void officeAssisSwitchChanged(ui::Switch& sender);

    // Inserts the list (or a new section of one item) as the section at that index and
    // reloads; an index past the end does nothing.
    void insertSectionByIndex(size_t index, Section items);
    void insertSectionByIndex(size_t index, std::shared_ptr<IMMessageSettingItem> item);
    // Inserts the row when the section exists and the row index is at most its row count;
    // no reload.
    void insertItemByIndex(size_t row, size_t section, std::shared_ptr<IMMessageSettingItem> item);

    std::shared_ptr<ui::TableView> tableView;
    std::vector<Section> settingDataArray;
    std::shared_ptr<IMMessageSettingProxy> messageSettingProxy;

    // The footer text of a section: its last row's subtitle.
    std::string footerTextForSection(size_t section) const;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 50; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

protected:
    // A handler that calls a member of this screen (held weakly) with the switch.
    template <class T>
    IMMessageSettingItem::SwitchHandler handler(void (T::*member)(ui::Switch&)) {
        std::weak_ptr<T> weak = std::dynamic_pointer_cast<T>(shared_from_this());
        return [weak, member](ui::Switch& sender) {
            if (auto self = weak.lock()) ((*self).*member)(sender);
        };
    }
};
