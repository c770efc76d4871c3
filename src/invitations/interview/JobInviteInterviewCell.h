#pragma once

#include "foundation/ObserverToken.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

#include <cstdint>
#include <memory>
#include <string>

class JobPublishCellModel;

class JobInviteInterviewCellDelegate {
public:
    virtual ~JobInviteInterviewCellDelegate() = default;
    virtual void textFieldShouldReturn() {}
    virtual void textFieldDidEditBegin(int64_t type) { (void)type; }
};

// One row of the interview invitation form; its cell data is a simple list row whose
// `userData` holds the `std::shared_ptr<JobPublishCellModel>`. By the record's type: 8, 9 and 10
// an inline text field (typing goes into the record's `info`), 4 a field followed by "人", 3 the
// value in up to three lines (83 points), 7 the value with the location icon, 0 the value alone,
// any other the value with the disclosure arrow.
class JobInviteInterviewCell : public JobBaseSelectCell, public ui::TextFieldDelegate {
public:
    static constexpr const char* kIdentifier = "JobInviteInterviewCell";
    static constexpr double kRowHeight = 44;
    static constexpr double kTallRowHeight = 83;
    static constexpr int kFieldTagBase = 800;

    explicit JobInviteInterviewCell(const std::string& reuseIdentifier);
    ~JobInviteInterviewCell() override;
    std::string typeName() const override { return "JobInviteInterviewCell"; }

    int fromType = 0;
    std::weak_ptr<JobInviteInterviewCellDelegate> delegate;

    std::shared_ptr<JobPublishCellModel> publishModel() const;
    double cellHeight() const override;
    // Whether a row of this type is a text field.
    static bool isInputType(int64_t type) { return type == 4 || type == 8 || type == 9 || type == 10; }

    const std::shared_ptr<ui::Label>& infoLabel();
    const std::shared_ptr<ui::TextField>& inputField();
    const std::shared_ptr<ui::ImageView>& accessoryImage();
    const std::shared_ptr<ui::Label>& accessoryLabel();
    const std::shared_ptr<ui::ImageView>& locationImage();

    void layoutSubviews() override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    // Writes the field's text into the record it was set up for.
    void textFieldChanged();

private:
    void reportEditBegin();
    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::TextField> inputField_;
    std::shared_ptr<ui::ImageView> accessoryImage_;
    std::shared_ptr<ui::Label> accessoryLabel_;
    std::shared_ptr<ui::ImageView> locationImage_;
    fd::ObserverToken textChange_;
};
