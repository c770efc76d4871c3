/*
 * Gives a screen of the flow the shared post record and a weak link to its opener, so that holding
 * the screen does not keep the opener alive.
 */
#pragma once

#include "promotion/top/IMStickyPostDelegate.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

class IMStickyPostReqInfo;

// Base of the top-placement flow's screens.
class IMStickyPostBaseViewController : public IMBaseViewController {
public:
    explicit IMStickyPostBaseViewController(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostBaseViewController"; }

    std::shared_ptr<IMStickyPostReqInfo> stickyPostReqInfo;
    std::weak_ptr<IMStickyPostDelegate> delegate;
};
