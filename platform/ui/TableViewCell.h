#pragma once

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: a content view with an image and one or two labels (by style), an
// accessory on the right, and selected and highlighted looks.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
    std::string typeName() const override { return "TableViewCell"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }
    View& contentView() const { return *content_; }
    Label& textLabel() const { return *text_; }
    // Shown by the Value1, Value2 and Subtitle styles.
    Label& detailTextLabel() const { return *detail_; }
    ImageView& imageView() const { return *image_; }

    TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView() const { return accessory_; }
    void setAccessoryView(std::shared_ptr<View> v);
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> selectedBackgroundView;
    // The line under the row (set by the table), inset 15 points from the left.
    std::optional<Color> separatorColor;
    EdgeInsets separatorInset{0, 15, 0, 0};

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // In editing mode a Delete row shows a red minus at its left, an Insert row a green plus
    // (the table sets the style and hears the taps). Their accessibility labels are "Delete" or
    // "Insert", then the cell's accessibility label or else its text.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    // The control in view; null outside editing or with no style.
    Control* editingControl() const;
    std::function<void(TableViewCell&)> onEditingControl;
    // The minus turns upright while the row's delete button shows.
    void setShowingDeleteConfirmation(bool showing);
    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    std::string reuseIdentifier_;
    TableViewCellStyle style_;
    std::shared_ptr<View> content_;
    std::shared_ptr<Label> text_, detail_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<View> accessory_;
    bool selected_ = false, highlighted_ = false, editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    class EditingControl;
    std::shared_ptr<EditingControl> editingControl_;
    void updateEditingControl();
};

}  // namespace ui
