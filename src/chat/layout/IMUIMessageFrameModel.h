#pragma once

#include "ui/Font.h"
#include "ui/Geometry.h"

#include <memory>
#include <string>

class IMUIMessageModel;

// The layout of one conversation row, worked out once when its message is set: the time
// row, the (zero-size) avatar anchor, the bubble and the row height. Set showTime first.
class IMUIMessageFrameModel {
public:
    bool showTime = false;

    void setShowTime(bool show) { showTime = show; }
    void setMessage(std::shared_ptr<IMUIMessageModel> message);
    const std::shared_ptr<IMUIMessageModel>& message() const { return message_; }
    ui::Rect timeF() const { return timeF_; }
    ui::Rect iconF() const { return iconF_; }
    ui::Rect contentF() const { return contentF_; }
    double cellHeight() const { return cellHeight_; }

    // The size the rich-text label needs for the text within rect's width.
    static ui::Size optimumSizeRectFont(const std::string& text, const ui::Rect& rect, const ui::Font& font);
    // A picture's display size: its larger side at most half the screen width, never enlarged.
    static ui::Size returnBackSizeImg(ui::Size pictureSize);

    // The post card's line text: "city/j/gznx/gz" when gs is present, else subDetail.
    static std::string postCardLine(const class IMUIMessageBellModel& bell);
    // The interview card's inner height for the address text `detail`.
    static double interviewCardHeight(const std::string& detail);

private:
    std::shared_ptr<IMUIMessageModel> message_;
    ui::Rect timeF_, iconF_, contentF_;
    double cellHeight_ = 0;
};
