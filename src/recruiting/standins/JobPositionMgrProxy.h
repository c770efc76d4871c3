#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <string>

// What the position-management proxy tells its delegate; nothing is told by the share call.
class JobPositionMgrProxyDelegate {
public:
    virtual ~JobPositionMgrProxyDelegate() = default;
};

// Position management's request proxy in its least form, until that subsystem is built: the
// share information of a position, from the share-information service.
class JobPositionMgrProxy : public std::enable_shared_from_this<JobPositionMgrProxy> {
public:
    static constexpr const char* kSharePath = "/share/getShareInfo";
    // The parsed reply and true; the failed reply's body (parsed when JSON, else its text, null
    // when empty) and false.
    using ReqBlock = std::function<void(const fd::Value& reply, bool success)>;

    static std::shared_ptr<JobPositionMgrProxy> init() { return std::make_shared<JobPositionMgrProxy>(); }
    void setDelegate(std::weak_ptr<JobPositionMgrProxyDelegate> d) { delegate = std::move(d); }

    // POST "infoId" = the id, "callback" = "", "from" = "dazizede".
    void reqShareInfoReqBlock(const std::string& positionId, ReqBlock block);

    std::weak_ptr<JobPositionMgrProxyDelegate> delegate;
};
