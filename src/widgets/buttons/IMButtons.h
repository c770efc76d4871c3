#pragma once

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

#include <optional>
#include <string>
#include <vector>

// A button whose text sits on the left and whose icon sits at the right edge: centred 15
// points from it, or flush with it when `contentCompact`.
class IMRightArrowButton : public ui::Button {
public:
    IMRightArrowButton();
    std::string typeName() const override { return "IMRightArrowButton"; }
    ui::TextAlignment labAlignment = ui::TextAlignment::Right;
    bool contentCompact = false;
    void layoutSubviews() override;
    void resizeSubviewsIconView(const std::vector<ui::Label*>& labels, ui::ImageView& icon);
};

// A button with its image at the top (10 points down, centred) and its title along the
// bottom in `imgFont` (system font 10 when none is set).
class IMImageButton : public ui::Button {
public:
    IMImageButton();
    std::string typeName() const override { return "IMImageButton"; }
    std::optional<ui::Font> imgFont;
    // The title's distance from the bottom: 12 gives 12 points, anything else 2.
    long deltaRangeValue = 0;
    void setImgFont(ui::Font f) { imgFont = std::move(f); }
    void layoutSubviews() override;
};

// An orange (type 2) or clear (type 1) button with a bold 18-point title.
class IMCustomButton : public ui::Button {
public:
    static std::shared_ptr<IMCustomButton> buttonWithCUstomTypeWithFrameWithTitle(int type, const ui::Rect& frame,
                                                                                 const std::string& title);
    std::string typeName() const override { return "IMCustomButton"; }
};

// The base list cell, selected in "#eaebeb".
class IMTableViewCell : public ui::TableViewCell {
public:
    IMTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMTableViewCell"; }
};

// Grey section gaps of the settings lists, with a line on the side that meets the rows.
class IMUITableViewSectionHeaderView : public ui::View {
public:
    explicit IMUITableViewSectionHeaderView(const ui::Rect& frame);
    std::string typeName() const override { return "IMUITableViewSectionHeaderView"; }
    void drawContent(cairo_t* cr) const override;
};

class IMUITableViewSectionFooterView : public ui::View {
public:
    explicit IMUITableViewSectionFooterView(const ui::Rect& frame);
    std::string typeName() const override { return "IMUITableViewSectionFooterView"; }
    void drawContent(cairo_t* cr) const override;
};

// A scroll view whose touches also reach its next responder while it is not being dragged.
class IMScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    std::string typeName() const override { return "IMScrollView"; }
    void touchesBegan(const ui::Touch& t) override;
    void touchesMoved(const ui::Touch& t) override;
    void touchesEnded(const ui::Touch& t) override;
};
