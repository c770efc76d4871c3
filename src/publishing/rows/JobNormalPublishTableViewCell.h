#pragma once

#include "publishing/rows/JobPublishCellModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

#include "foundation/ObserverToken.h"

#include <cstdint>
#include <memory>

// The form that shows publish rows: told when a row's inline field starts editing (or is
// cleared) and when Return is pressed in it.
class JobNormalPublishTableViewCellDelegate {
public:
    virtual ~JobNormalPublishTableViewCellDelegate() = default;
    virtual void textFieldShouldReturn() {}
    virtual void textFieldDidEditBegin(int64_t type) { (void)type; }
};

// One row of a publish form. Its cell data is a simple list row whose `title` is the field's
// title and whose `userData` is the `std::shared_ptr<JobPublishCellModel>`. By the record's
// type it shows the value or the prompt, an inline text field (typing goes straight into the
// record's `info`), the unit "人", or a search or location icon. Registered under
// "JobNormalPublishTableViewCell".
class JobNormalPublishTableViewCell : public JobBaseSelectCell,
                                      public ui::TextFieldDelegate {
public:
    static constexpr const char* kIdentifier = "JobNormalPublishTableViewCell";
    static constexpr double kRowHeight = 43;
    static constexpr double kDescriptionRowHeight = 83;
    static constexpr int kFieldTagBase = 800;

    explicit JobNormalPublishTableViewCell(const std::string& reuseIdentifier);
    ~JobNormalPublishTableViewCell() override;
    std::string typeName() const override { return "JobNormalPublishTableViewCell"; }

    // Makes the kind known to `JobBaseSelectCell::cellClassNamed` (idempotent).
    static void registerCellClass();
    // The row height a form gives a record: 83 for the description, else 43.
    static double rowHeightFor(const JobPublishCellModel* model);

    int fromType = 0;  // 1: the inline field reaches 5 points from the right edge instead of 30
    std::weak_ptr<JobNormalPublishTableViewCellDelegate> delegate;

    // The record behind the current cell data (nullptr when none).
    std::shared_ptr<JobPublishCellModel> publishModel() const;
    // The row height the last layout gave this record (43, or 83 for the description).
    double cellHeight() const override;

    const std::shared_ptr<ui::Label>& infoLabel();
    const std::shared_ptr<ui::TextField>& inputField();
    const std::shared_ptr<ui::ImageView>& accessoryImage();
    const std::shared_ptr<ui::Label>& accessoryLabel();
    const std::shared_ptr<ui::Image>& searchImage();
    const std::shared_ptr<ui::Image>& locationImage();

    void layoutSubviews() override;

    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    // The field's text-change notification: writes into the record the field was set up for.
    void textFieldChangeHanler();

private:
    void createdChildren();
    void makeConstraints();
    void reportEditBegin();

    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::TextField> inputField_;
    std::shared_ptr<ui::ImageView> accessoryImage_;
    std::shared_ptr<ui::Label> accessoryLabel_;
    std::shared_ptr<ui::Image> searchImage_;
    std::shared_ptr<ui::Image> locationImage_;
    fd::ObserverToken textChange_;
    double rowHeight_ = kRowHeight;
    double measureWidth_ = 0, measureHeight_ = 0;
    bool childrenMade_ = false;
};
