#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// The ring: a disc in the track colour with a slice in the progress colour from the top,
// clockwise, capped by two dots; the middle is cleared.
class VzPhotoProgressView : public ui::View {
public:
    explicit VzPhotoProgressView(const ui::Rect& frame);
    std::string typeName() const override { return "VzPhotoProgressView"; }
    float progress() const { return progress_; }
    void setProgress(float p) { progress_ = p; }
    ui::Color trackTintColor = ui::Color::rgba(0, 0, 0, 0.7);
    ui::Color progressTintColor = ui::Color::whiteColor();
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    float progress_ = 0;
};

// Over a page while its large picture loads: the ring, or the failure text.
class VzPhotoLoadingView : public ui::View {
public:
    static constexpr const char* kFailureText = "网络不给力，图片下载失败";
    VzPhotoLoadingView();
    std::string typeName() const override { return "VzPhotoLoadingView"; }
    // Always the main screen's bounds, whatever is given.
    void setFrame(const ui::Rect& frame) override;

    void showLoading();
    void showFailure();
    float progress() const { return progress_; }
    void setProgress(float p);
    std::shared_ptr<VzPhotoProgressView> progressView() const { return ring_; }
    std::shared_ptr<ui::Label> failureLabel() const { return failure_; }

private:
    float progress_ = 0;
    std::shared_ptr<VzPhotoProgressView> ring_;
    std::shared_ptr<ui::Label> failure_;
};
