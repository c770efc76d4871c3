/*
 * Lays out and paints one table row, and keeps its editing control in step with the editing flag
 * and style. Setters store state, then update the labels at once or ask for layout.
 * layoutSubviews() divides the width between editing control, content and accessory, and
 * drawContent() paints highlight, separator and accessory mark on the cell itself. In both, an
 * accessory view wins over accessoryType. What drawContent() reads besides the bounds is listed in
 * addDrawnState(), so the two must change together.
 */
#include "ui/TableViewCell.h"

#include "ui/DrawnState.h"

#include <cairo.h>

#include <cmath>

namespace ui {

// The round minus or plus at the left of an editing row; its frame is the indent.
class TableViewCell::EditingControl : public Control {
public:
    std::string typeName() const override { return "TableViewCellEditControl"; }
    TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
    // Stands the bar up. A new control starts with it lying, so leaving editing and coming back
    // resets it.
    bool upright = false;
    void drawContent(cairo_t* cr) const override {
        Rect b = bounds();
        double cx = b.midX(), cy = b.midY(), r = 11;
        bool insert = style == TableViewCellEditingStyle::Insert;
        Color fill = insert ? Color::rgba(76 / 255.0, 217 / 255.0, 100 / 255.0) : Color::rgba(1, 59 / 255.0, 48 / 255.0);
        cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, isHighlighted() ? 0.6 : 1);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        if (upright) cairo_rectangle(cr, cx - 1, cy - 6, 2, 12);
        else cairo_rectangle(cr, cx - 6, cy - 1, 12, 2);
        // The standing bar added to the lying one makes the plus.
        if (insert) cairo_rectangle(cr, cx - 1, cy - 6, 2, 12);
        cairo_fill(cr);
    }
};

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), style_(style) {
    setBackgroundColor(Color::whiteColor());
    content_ = make<View>();
    text_ = make<Label>();
    text_->setFont(Font::systemFont(18));
    detail_ = make<Label>();
    detail_->setFont(Font::systemFont(style == TableViewCellStyle::Subtitle ? 12 : 17));
    detail_->setTextColor(style == TableViewCellStyle::Value1 ? Color::gray() : Color::black());
    if (style == TableViewCellStyle::Value1) detail_->setTextAlignment(TextAlignment::Right);
    image_ = make<ImageView>();
    // Image and labels go inside content_, so moving that one view indents them together; the
    // accessory and the editing control are added to the cell itself.
    addSubview(content_);
    content_->addSubview(image_);
    content_->addSubview(text_);
    content_->addSubview(detail_);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    // The old view must leave before the pointer is replaced, as nothing here could reach it
    // afterwards. Null only removes it.
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(v);
    if (accessory_) addSubview(accessory_);
    setNeedsLayout();
}

// The labels stay highlighted while either flag is set, so deselecting a row that is still pressed
// does not dim them. setHighlighted() applies the same rule from its side.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    text_->setHighlighted(selected || highlighted_);
    detail_->setHighlighted(selected || highlighted_);
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    text_->setHighlighted(selected_ || highlighted);
    detail_->setHighlighted(selected_ || highlighted);
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    updateEditingControl();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    editingStyle_ = style;
    updateEditingControl();
    setNeedsLayout();
}

Control* TableViewCell::editingControl() const { return editingControl_.get(); }

void TableViewCell::setShowingDeleteConfirmation(bool showing) {
    // The state is not remembered for a control made later, so this has to follow the calls that
    // make the row editable.
    if (!editingControl_) return;
    editingControl_->upright = showing;
}

// Makes the control exist just while editing_ is set and the style is not None. Repeated calls
// keep the existing control and its target, and only renew its style and label.
void TableViewCell::updateEditingControl() {
    bool shows = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    if (!shows) {
        if (editingControl_) editingControl_->removeFromSuperview();
        editingControl_.reset();
        return;
    }
    if (!editingControl_) {
        editingControl_ = make<EditingControl>();
        // The callback is looked up at the tap, so it may be set or replaced after the control is
        // made.
        editingControl_->addTarget(this, [this](Control&) {
            if (onEditingControl) onEditingControl(*this);
        }, TouchUpInside);
        addSubview(editingControl_);
    }
    editingControl_->style = editingStyle_;
    // A Delete row with the text "Milk" and no label of its own reads "Delete Milk"; with neither
    // it reads "Delete".
    std::string about = !accessibilityLabel().empty() ? accessibilityLabel() : text_->text();
    std::string word = editingStyle_ == TableViewCellEditingStyle::Insert ? "Insert" : "Delete";
    editingControl_->setAccessibilityLabel(about.empty() ? word : word + " " + about);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    // In a row 320 wide, an accessory view 20 wide sits at 285 and the content ends at 280. With
    // only an accessoryType, the content ends at 287.
    double right = b.width();
    if (accessory_) {
        Size s = accessory_->frame().size;
        accessory_->setFrame(Rect(b.width() - 15 - s.width, (b.height() - s.height) / 2, s.width, s.height));
        right = b.width() - 15 - s.width - 5;
    } else if (accessoryType != TableViewCellAccessoryType::None) {
        right = b.width() - 33;
    }
    // The indent follows editing_ alone, so a row with style None still lines up with its
    // neighbours that have a control.
    double left = editing_ ? 38 : 0;
    if (editingControl_) {
        editingControl_->setFrame(Rect(0, 0, left, b.height()));
        // The cell's text may have changed since the control was made, so its accessibility label
        // is renewed. The control cannot vanish here, as both setters have already matched it to
        // the flag and style.
        updateEditingControl();
    }
    // As on the platform, the content stops above the separator line, which stays visible.
    content_->setFrame(Rect(left, 0, right - left, separatorColor ? b.height() - 0.5 : b.height()));
    Rect c = content_->bounds();
    double x = 15;
    if (auto img = image_->image()) {
        Size s = img->size();
        image_->setFrame(Rect(x, (c.height() - s.height) / 2, s.width, s.height));
        x += s.width + 15;
    } else {
        image_->setFrame(Rect());
    }
    // What is left after the image and a margin of 15 at the right; zero when a wide image uses it
    // all up.
    double w = std::max(0.0, c.width() - x - 15);
    bool hasDetail = style_ != TableViewCellStyle::Default && !detail_->text().empty();
    detail_->setHidden(!hasDetail);
    if (style_ == TableViewCellStyle::Subtitle && hasDetail) {
        // Both labels are centred as one block: heights of 22 and 15 in a content 44 high give
        // tops of 3.5 and 25.5.
        double th = text_->sizeThatFits({0, 0}).height, dh = detail_->sizeThatFits({0, 0}).height;
        double top = (c.height() - th - dh) / 2;
        text_->setFrame(Rect(x, top, w, th));
        detail_->setFrame(Rect(x, top + th, w, dh));
    } else if (hasDetail) {
        // The main label takes its natural width first. With w 219 and a text 100 wide, the detail
        // gets 109 after the gap of 10; a text that fills w leaves it nothing.
        double tw = std::min(w, text_->sizeThatFits({0, 0}).width);
        text_->setFrame(Rect(x, 0, tw, c.height()));
        detail_->setFrame(Rect(x + tw + 10, 0, std::max(0.0, w - tw - 10), c.height()));
    } else {
        text_->setFrame(Rect(x, 0, w, c.height()));
    }
}

void TableViewCell::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    // The fill comes first, so that the separator and the mark are painted over it.
    if ((selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None) {
        // The selected-background view's colour when one is set, else the platform grey.
        Color c = selectedBackgroundView && selectedBackgroundView->backgroundColor()
                      ? *selectedBackgroundView->backgroundColor()
                      : Color::white(0.85);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_fill(cr);
    }
    if (separatorColor) {
        cairo_set_source_rgba(cr, separatorColor->r, separatorColor->g, separatorColor->b, separatorColor->a);
        cairo_rectangle(cr, b.x() + separatorInset.left, b.maxY() - 0.5,
                        b.width() - separatorInset.left - separatorInset.right, 0.5);
        cairo_fill(cr);
    }
    if (accessoryType == TableViewCellAccessoryType::DisclosureIndicator && !accessory_) {
        // The mark has to stay within the 33 points kept free by layoutSubviews(): in a width of
        // 320, the arrow spans 296 to 302 and the check mark 291 to 304.
        double x = b.maxX() - 20, y = b.midY();
        cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, 1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x - 4, y - 6);
        cairo_line_to(cr, x + 2, y);
        cairo_line_to(cr, x - 4, y + 6);
        cairo_stroke(cr);
    } else if (accessoryType == TableViewCellAccessoryType::Checkmark && !accessory_) {
        double x = b.maxX() - 24, y = b.midY();
        // The check mark is drawn in the cell's tint colour, as on the platform.
        Color tint = tintColor();
        cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x - 5, y);
        cairo_line_to(cr, x, y + 5);
        cairo_line_to(cr, x + 8, y - 6);
        cairo_stroke(cr);
    }
}

void TableViewCell::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    s.add(selected_), s.add(highlighted_), s.add(int(selectionStyle));
    s.add(selectedBackgroundView ? selectedBackgroundView->backgroundColor() : std::nullopt);
    s.add(separatorColor), s.add(separatorInset.left), s.add(separatorInset.right);
    s.add(int(accessoryType)), s.add(accessory_ != nullptr), s.add(tintColor());
}

}  // namespace ui
