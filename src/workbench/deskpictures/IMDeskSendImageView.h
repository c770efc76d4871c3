#pragma once

#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class SendImageDelegate {
public:
    virtual ~SendImageDelegate() = default;
    // The tapped picture button (its tag is 100 + the card's index).
    virtual void showImage(ui::Button&) {}
};

// One card of the desk pictures' timeline: the dot, the bubble with the picture and the
// upload mark below it.
class IMDeskSendImageView : public ui::View {
public:
    static constexpr const char* kSuccessImage = "im_desk_sendSuccess";
    static constexpr const char* kFailureImage = "im_desk_sendimageFailure";

    explicit IMDeskSendImageView(const ui::Rect& frame);
    std::string typeName() const override { return "IMDeskSendImageView"; }

    // JPEG bytes; the picture is shown 100 high, its width kept in proportion.
    void setImageData(const std::vector<uint8_t>& jpeg);
    void setSendResultBtnResult(bool sent);
    bool sendResult() const { return sent_; }
    void setBtnTag(int tag);

    std::shared_ptr<ui::View> dotView;
    std::shared_ptr<ui::ImageView> bubbleView;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> imageBtn;
    std::shared_ptr<ui::Button> sendResultBtn;
    std::string imageName;
    std::weak_ptr<SendImageDelegate> delegate;

private:
    bool sent_ = true;
};
