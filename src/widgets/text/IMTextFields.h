#pragma once

#include "base/screen/IMTextField.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <optional>
#include <string>

// A text field that carries a string tag, so a screen with many fields can tell them apart.
class IMCustomTextField : public IMTextField {
public:
    using IMTextField::IMTextField;
    std::string typeName() const override { return "IMCustomTextField"; }
    std::string identifierTag;
};

// A short centred text with a thin line on each side. The settings take effect at the next
// layout.
class IMSeparatorTextView : public ui::View {
public:
    explicit IMSeparatorTextView(const ui::Rect& frame);
    std::string typeName() const override { return "IMSeparatorTextView"; }

    std::optional<std::string> text;
    std::optional<ui::Font> textFont;
    std::optional<ui::Color> textColor;
    std::optional<ui::Color> lineColor;

    void layoutSubviews() override;
    ui::Label& label() const { return *label_; }
    ui::ImageView& leftLine() const { return *left_; }
    ui::ImageView& rightLine() const { return *right_; }

private:
    void drawLine(ui::ImageView& line) const;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> left_, right_;
};

// A white 14-point label on a clear background.
class IMCustomLable : public ui::Label {
public:
    IMCustomLable(const ui::Rect& frame, const std::string& textContent);
    std::string typeName() const override { return "IMCustomLable"; }
};
