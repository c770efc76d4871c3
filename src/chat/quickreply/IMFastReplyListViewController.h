#pragma once

#include "base/screen/IMTextField.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

// One editable quick reply.
class IMFastRepVCCell : public ui::TableViewCell {
public:
    explicit IMFastRepVCCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMFastRepVCCell"; }
    std::shared_ptr<IMTextField> textField;
};

// Edits the quick replies: at most four shown replies as one-line fields, an add row while
// there is room, saved all at once. Opened from a conversation (editStatus) it starts editing
// and goes back when editing ends; from the settings it starts viewing.
class IMFastReplyListViewController : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::TextFieldDelegate {
public:
    std::string typeName() const override { return "IMFastReplyListViewController"; }

    std::vector<std::shared_ptr<IMDataFastReplyObject>> fastReplyArr;
    bool editStatus = false;
    bool isEdit = false;
    std::shared_ptr<ui::TableView> tableView;

    void setEditStatus(bool s) { editStatus = s; }
    std::shared_ptr<IMDBTFastReplyProxy> fastRepProxy();

    void viewDidLoad() override;
    void initDataBaseData();
    void editBUttonOnClicked();
    void backAction() override;
    // False (editing goes on, with a hint) when the table could not be written.
    bool saveDataToDB();
    // Redraws; with keepTyped, the fields' texts go into their entries first.
    void reloadKeepingTyped(bool keepTyped);
    // The text now in row i's field.
    std::string fieldText(size_t row) const;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 40.0; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 25.0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;

private:
    std::shared_ptr<IMFastReplyListViewController> self();
    std::shared_ptr<IMDataFastReplyObject> addRow() const;
    void setEditing(bool editing);
    void focusRow(size_t row);
    void slideFor(long tag);
    std::shared_ptr<IMDBTFastReplyProxy> proxy_;
};
