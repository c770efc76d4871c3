#pragma once

#include <cstdint>

class IMStickyPostReqInfo;

// What the top-placement flow tells its opener: the post and its new state code. All optional.
class IMStickyPostDelegate {
public:
    virtual ~IMStickyPostDelegate() = default;
    virtual void submitStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& post, int64_t state) {}
    virtual void proLongStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& post, int64_t state) {}
    virtual void editPlanStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& post, int64_t state) {}
    virtual void cancelStickyPostSuccessWithStickyPostState(const IMStickyPostReqInfo& post, int64_t state) {}
};
