#pragma once

#include "ui/Label.h"
#include "widgets/layout/Group.h"

#include <functional>
#include <memory>
#include <optional>

// The album screens' title bar: a filled bar with a grey line along its bottom and an orange
// title centred 10 points below its middle.
class IMPhotoAlbumBrowserTitleView : public Group {
public:
    IMPhotoAlbumBrowserTitleView();
    std::string typeName() const override { return "IMPhotoAlbumBrowserTitleView"; }

    std::shared_ptr<ui::Label> titleLabel;
    ui::Color bgColor;
    void setBgColor(ui::Color c) { bgColor = c; }
    void setTitleText(const std::string& text);
    std::string titleText() const { return titleLabel->text(); }
    void setTitleTextColor(ui::Color c) { titleLabel->setTextColor(c); }
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
};

// The grid's foot bar: white with six fine grey lines along its top.
class IMPhotoAlbumBrowserFootView : public Group {
public:
    IMPhotoAlbumBrowserFootView();
    std::string typeName() const override { return "IMPhotoAlbumBrowserFootView"; }
    void drawContent(cairo_t* cr) const override;
};

// "完成" with the ticked count "（n）" just before it, orange from one tick on.
class IMPhotoAlbumBrowserCompleteButton : public ui::View {
public:
    explicit IMPhotoAlbumBrowserCompleteButton(const ui::Rect& frame = {});
    std::string typeName() const override { return "IMPhotoAlbumBrowserCompleteButton"; }

    std::string title = "完成";
    long mark() const { return mark_; }
    void setMark(long mark);
    void setShowMark(bool show) { markLabel->setHidden(!show); }
    void setMarkTextColor(ui::Color c) { markLabel->setTextColor(c); }
    ui::Color textColor() const { return titleLabel->textColor(); }
    std::shared_ptr<ui::Label> titleLabel, markLabel;
    void layoutSubviews() override;

private:
    long mark_ = 0;
};

// The orange of the album screens.
ui::Color albumOrange();

// The title bars' "取 消": an orange label 63 points high, 20 from the right, 10 below the
// middle, that runs `onTap` when tapped.
std::shared_ptr<ui::Label> makeTitleBarCancel(std::function<void()> onTap);
