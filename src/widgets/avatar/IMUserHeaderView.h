#pragma once

#include "ui/View.h"

#include <optional>
#include <string>

// The round default avatar: one or two characters of a name on a coloured disc.
class IMUserHeaderView : public ui::View {
public:
    IMUserHeaderView();
    std::string typeName() const override { return "IMUserHeaderView"; }
    std::string displayedText() const override { return lblStr.value_or(""); }

    // A Chinese ideograph at the deciding end (the first or last character) alone; else the
    // two characters at that end. Names shorter than two characters come back unchanged.
    static std::optional<std::string> getShortNameLeftOrder(const std::optional<std::string>& name, bool leftOrder);
    // Sets the frame and the short name, takes the colours for an online or offline user.
    void setFrameUserNameIsOnLine(const ui::Rect& frame, const std::optional<std::string>& shortName, bool isOnLine);

    std::optional<std::string> lblStr;
    ui::Color lblColor;
    ui::Color bgColor;

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};
