#pragma once

#include "ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

// A red pill with a white count ("99+" from 100 on) that widens with the digits; hidden at 0.
class IMBadgeView : public ui::View {
public:
    static std::shared_ptr<IMBadgeView> badgeViewWithNum(int number);
    std::string typeName() const override { return "IMBadgeView"; }
    std::string displayedText() const override { return badgeText_.value_or(""); }

    int badgeNumber() const { return badgeNumber_; }
    void setBadgeNumber(int n);
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    int badgeNumber_ = 0;
    std::optional<std::string> badgeText_;
};

// A 20-point number circle in the owner's colours at the right end of its bounds; the count
// is capped at 99 and nothing is drawn at 0.
class JobNumberTip : public ui::View {
public:
    JobNumberTip();
    explicit JobNumberTip(const ui::Rect& frame);
    std::string typeName() const override { return "JobNumberTip"; }

    int count() const { return count_; }
    void setCount(int count) { count_ = count; }
    std::string countText() const;
    ui::Color bgColor;
    std::optional<ui::Color> textColor;
    std::shared_ptr<ui::ImageView> bgImage;  // kept for the owner; not drawn
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    int count_ = 0;
};

// A red 20-point count circle at the top right of an icon; the count is not capped.
class IMIconMsgView : public ui::View {
public:
    using ui::View::View;
    std::string typeName() const override { return "IMIconMsgView"; }
    int64_t selectCount() const { return selectCount_; }
    void setSelectCount(int64_t n) { selectCount_ = n; }
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    int64_t selectCount_ = 0;
};

// Five 12.5 x 12-point stars 15 points apart showing a rating from 0 to 5, the last one
// partly yellow for a fraction.
class IMStarView : public ui::View {
public:
    IMStarView(const ui::Rect& frame, double stars);
    std::string typeName() const override { return "IMStarView"; }
    double stars() const { return stars_; }
    void setStars(double stars);

private:
    void initStarView();
    double stars_;
};
