#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include <optional>
#include <string>
#include <vector>

// The bottom action sheet both sheet kinds share: a dimming cover over the application
// window, a panel with an optional title row, an optional red destructive row, the other
// rows and an optional cancel button set apart. Button indices: the destructive button (if
// any) is 0, the other buttons follow, the cancel button (if any) comes last.
class ActionSheetBase : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ~ActionSheetBase() override;

    int numberOfDesAndOtherButtons() const;
    int numberOfButtons() const;
    int cancelButtonIndex() const;
    // Moves the other button at `index` to be the cancel button, when there is no cancel
    // button yet and the index is a valid position among the other buttons.
    void setCancelButtonIndex(int index);
    // nullopt for an index out of range.
    std::optional<std::string> buttonTitleAtIndex(int index) const;

    // Builds the controls and slides the panel up on the application window; `view` is unused.
    void showInView(ui::View* view);
    void dismissWithClickedButtonIndexAnimated(int index, bool animated);
    // Removes the sheet at once without telling the delegate ("im_dialog_close").
    void notifyUserKickout();
    void bkgButtonClicked();
    void cancelButtonClicked();

    bool bRadioBoxMode = false;
    int selectedIndex = -1;
    int actionSheetStyle = 0;

    std::shared_ptr<ui::Button> bkgBtn;
    std::shared_ptr<ui::View> actionBtnPanel;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> cancelBtn;

    // ---- list
    int numberOfRowsInSection(ui::TableView&, int) override { return numberOfDesAndOtherButtons(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

protected:
    // One other button: a title and, for the second kind, a subtitle.
    struct Item {
        std::optional<std::string> title;
        std::optional<std::string> subTitle;
    };
    struct Look {
        double rowHeight;
        double cancelHeight;  // the cancel button's own height; 8 of gap lie above it
        ui::Font cancelFont;
        ui::Color cancelColor;
    };

    ActionSheetBase(const std::optional<std::string>& title, const std::optional<std::string>& cancel,
                    const std::optional<std::string>& destructive, const std::vector<std::string>& others, Look look);
    int appendItem(Item item);
    std::optional<std::string> itemTitle(int otherIndex) const;
    const std::vector<Item>& items() const { return others_; }
    bool hasDestructive() const { return destructive_.has_value(); }
    const std::optional<std::string>& destructiveTitle() const { return destructive_; }

    // Fills a dequeued or new cell for the row.
    virtual void configureCell(ui::TableViewCell& cell, int row) = 0;
    virtual std::shared_ptr<ui::TableViewCell> makeCell() = 0;
    virtual void tellClicked(int index) = 0;
    virtual void tellWillDismiss(int index) = 0;
    virtual void tellDidDismiss(int index) = 0;

private:
    void initControl();
    std::shared_ptr<ui::View> makeTitleHeader(double width) const;

    std::optional<std::string> title_;
    std::optional<std::string> destructive_;
    std::vector<Item> others_;
    std::optional<std::string> cancel_;
    Look look_;
    fd::ObserverToken kickout_;
};
