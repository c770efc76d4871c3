#pragma once

#include <memory>

class IMBaseViewController;
class IMStickyPostDelegate;
class IMStickyPostReqInfo;

// Opens the top-placement flow of a post over a host screen: the create screen for a post
// without a placement (-1), the state screen for one in force (0, 2, 4); nothing otherwise.
class IMStickyPostInterface {
public:
    static void initStickyPostWithViewControllerWithStickyPostReqInfoWithDelegate(
        const std::shared_ptr<IMBaseViewController>& host, const std::shared_ptr<IMStickyPostReqInfo>& info,
        const std::shared_ptr<IMStickyPostDelegate>& delegate);
};
