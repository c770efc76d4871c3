#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"
#include "storage/models/JobPositionDataModel.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPullDownMenuItem;
class IMPostOperate;
class IMNormalNoteListProxy;
class JobPositionStateDataModel;

// What the position requests tell their owner; every method is optional.
class JobPositionMgrProxyDelegate {
public:
    using PositionList = std::vector<std::shared_ptr<JobPositionDataModel>>;
    using MenuList = std::vector<std::shared_ptr<IMPullDownMenuItem>>;

    virtual ~JobPositionMgrProxyDelegate() = default;
    // The positions of a page, in the server's order.
    virtual void reqPositionListSuccess(const PositionList& list) { (void)list; }
    // The same, with the page and the ticket its request was sent with; by default the above.
    virtual void reqPositionListSuccessForPage(const PositionList& list, int32_t page, uint64_t ticket) {
        (void)page, (void)ticket;
        reqPositionListSuccess(list);
    }
    // A failed list request with its page and ticket; by default the error with tag "list".
    virtual void reqPositionListErrorForPage(const std::string& message, int32_t page, uint64_t ticket);
    // The filter menus: class (members only), type and state.
    virtual void reqPositionTypeSuccess(const MenuList& menus) { (void)menus; }
    // The reply's "result": the refreshed positions' ids.
    virtual void reqPositionRefreshSuccess(const fd::Value& ids) { (void)ids; }
    virtual void reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) {
        (void)message, (void)tag;
    }
    virtual void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) {
        (void)message, (void)tag;
    }
    // The account has to recharge before it can refresh.
    virtual void PayQvRecharge() {}
};

// The server calls on the employer's posted positions: the paged list with its three filters,
// the filter choices, refresh, premium on and off, close, reopen, applications seen, and the
// share information. Replies are told apart by their URL; each request carries its tag.
class JobPositionMgrProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobPositionMgrProxy> {
public:
    static constexpr const char* kListPath = "/doduzor/forwarding/getjoblist";
    static constexpr const char* kTypePath = "/doduzor/forwarding/jobselecttype";
    static constexpr const char* kOptimizePath = "/doduzor/dooptimized";
    static constexpr const char* kCancelPromotionPath = "/doduzor/forwarding/cancelpromotion";
    static constexpr const char* kClosePath = "/doduzor/forwarding/close";
    static constexpr const char* kRecoverPath = "/doduzor/forwarding/positionrecover";
    static constexpr const char* kApplyTimePath = "/doduzor/forwarding/updateappleytime";
    static constexpr const char* kSharePath = "/share/getShareInfo";

    static constexpr const char* kTagList = "list";
    static constexpr const char* kTagType = "type";
    static constexpr const char* kTagRefresh = "refresh";
    static constexpr const char* kTagSetGood = "setgood";
    static constexpr const char* kTagRemoveGood = "removegood";
    static constexpr const char* kTagClose = "close";
    static constexpr const char* kTagOpen = "open";
    static constexpr const char* kTagApplyTime = "applytime";

    // A filter argument with every bit set: no filter.
    static constexpr uint64_t kNoFilter = ~uint64_t(0);

    // The parsed reply and true; the failed reply's body (parsed when JSON, else its text, null
    // when empty) and false.
    using ReqBlock = std::function<void(const fd::Value& reply, bool success)>;

    static std::shared_ptr<JobPositionMgrProxy> init();
    JobPositionMgrProxy();
    ~JobPositionMgrProxy() override;

    void setDelegate(std::weak_ptr<JobPositionMgrProxyDelegate> d) { delegate = std::move(d); }

    // `ticket` comes back with the reply, so the owner can tell which of its requests it answers.
    void reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(int32_t pageNum, int32_t pageSize,
                                                                         uint64_t type, uint64_t state,
                                                                         uint64_t positionClass, uint64_t ticket = 0);
    void reqPositionType();
    void reqPositionRefresh(const JobPositionDataModel& position);
    void reqPositionSetGoodClass(const JobPositionDataModel& position);
    void reqPositionRemoveGoodClass(const JobPositionDataModel& position);
    void reqPositionClose(const JobPositionDataModel& position);
    void reqPositionOpen(const JobPositionDataModel& position);
    void reqPositionUpdateApplyTime(const JobPositionDataModel& position);
    // A refresh after the refresh-allowance check (members refresh a state-11 position at once).
    void reFreshNote(const std::shared_ptr<JobPositionDataModel>& position);

    // POST "infoId" = the id, "callback" = "", "from" = "dazizede".
    void reqShareInfoReqBlock(const std::string& positionId, ReqBlock block);

    // The filter menus from the state choices (the class menu only for a member).
    void disposeMenuData(const std::vector<std::shared_ptr<JobPositionStateDataModel>>& states);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string positionListUrl, positionTypeUrl;
    std::optional<std::string> positionRefreshUrl;  // the refresh waiting for its reply
    std::weak_ptr<JobPositionMgrProxyDelegate> delegate;
    std::shared_ptr<IMPostOperate> postOperate;
    std::shared_ptr<IMNormalNoteListProxy> noteProxy;

private:
    void send(const fd::Value& params, const char* method, const std::string& url, const char* tag);
    void send(const fd::Value& params, const char* method, const std::string& url, std::any userData);
    void clearRefreshMark(const std::string& url);
};
