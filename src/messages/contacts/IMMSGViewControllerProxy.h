#pragma once

#include "connection/manager/IMSocketDelegates.h"

#include <functional>
#include <memory>

class IMMSGViewControllerProxyDelegate {
public:
    virtual ~IMMSGViewControllerProxyDelegate() = default;
    virtual void imMSGViewControllerProxyDelegateGetUserLastContactsInfo(const IMCUserLastContactsResp& resp) {}
    virtual void imMSGViewControllerProxyDelegateGetUserLastContactsInfoFailed() {}
};

// One page of the user's recent chat partners from the messaging server. The proxy made last
// hears every last-contacts reply and time-out (the socket manager's single slot).
class IMMSGViewControllerProxy : public IMUserLastContactsRespDelegate,
                                 public std::enable_shared_from_this<IMMSGViewControllerProxy> {
public:
    static std::shared_ptr<IMMSGViewControllerProxy> create();

    std::weak_ptr<IMMSGViewControllerProxyDelegate> imMSGViewControllerProxyDelegate;

    void sendUserLastContactsInfoWithPageNumPageSize(int32_t pageNum, int32_t pageSize);
    void getUserLastContactsRespDelegate(const IMCUserLastContactsResp& resp) override;
    void getUserLastContactsFailed() override;

private:
    IMMSGViewControllerProxy() = default;
};

// Stores a last-contacts reply in the per-user message and contacts tables: each partner's
// last message (split into its display parts, numbered as pushed messages are) unless it is
// stored already, and the partner's contact row. Runs on any thread.
class LastContactsStore {
public:
    static void store(const IMCUserLastContactsResp& resp, int64_t selfUid, double now);
};
