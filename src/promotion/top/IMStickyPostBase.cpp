/*
 * Defines the constructors of the top-placement view and screen bases, which both keep shared
 * ownership of the request record they are given.
 */
#include "promotion/top/IMStickyPostBase.h"

#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostReqInfo.h"

IMStickyPostBase::IMStickyPostBase(std::shared_ptr<IMStickyPostReqInfo> info) : stickyPostReqInfo(std::move(info)) {}

IMStickyPostBaseViewController::IMStickyPostBaseViewController(std::shared_ptr<IMStickyPostReqInfo> info)
    : stickyPostReqInfo(std::move(info)) {}
