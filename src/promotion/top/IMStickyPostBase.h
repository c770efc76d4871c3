#pragma once

#include "promotion/top/IMStickyPostDelegate.h"
#include "ui/View.h"

#include <memory>

class IMBaseViewController;
class IMStickyPostReqInfo;

// Base of the views that fill the top-placement screens. Made with an empty frame; the host
// sets the frame, then the host screen.
class IMStickyPostBase : public ui::View {
public:
    explicit IMStickyPostBase(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostBase"; }

    std::shared_ptr<IMStickyPostReqInfo> stickyPostReqInfo;
    std::weak_ptr<IMStickyPostDelegate> delegate;

    std::shared_ptr<IMBaseViewController> viewController() const { return viewController_.lock(); }
    // Subclasses hand the host on to their coupon row and submit bar.
    virtual void setViewController(const std::shared_ptr<IMBaseViewController>& host) { viewController_ = host; }

private:
    std::weak_ptr<IMBaseViewController> viewController_;
};
