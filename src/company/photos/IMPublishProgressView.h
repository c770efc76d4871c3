#pragma once

#include "posting/screens/IMPublishAlertView.h"
#include "ui/View.h"

#include <cstddef>
#include <memory>
#include <string>

class IMPublishProgressViewDelegate {
public:
    virtual ~IMPublishProgressViewDelegate() = default;
    virtual void alertViewOnCancel() {}
};

// A dimmed overlay over the key window with a progress alert and its cancel button. Make it with
// IMPublishProgressView::make(); set `step` before the first progress.
class IMPublishProgressView : public ui::View, public IMPublishAlertViewDelegate {
public:
    static std::shared_ptr<IMPublishProgressView> make(const ui::Rect& frame = {});
    explicit IMPublishProgressView(const ui::Rect& frame);
    std::string typeName() const override { return "IMPublishProgressView"; }

    std::weak_ptr<IMPublishProgressViewDelegate> delegate;
    size_t step = 0;
    std::shared_ptr<IMPublishAlertView> alertView;

    size_t progress() const { return progress_; }
    void setProgress(size_t progress);
    const std::string& remarkText() const { return remarkText_; }
    void setRemarkText(const std::string& text);

    void show();
    void hiden();
    bool isShown() const { return superview() != nullptr; }
    void layoutSubviews() override;
    void alertViewOnCancel() override;

private:
    size_t progress_ = 0;
    std::string remarkText_;
};
