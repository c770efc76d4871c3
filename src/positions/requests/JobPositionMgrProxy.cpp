/*
 * Sends the requests on an employer's posted positions and turns their replies into delegate
 * calls. Most req methods build parameters and go through send, which hands them to request with
 * user data attached: a tag string, or a ListRequestMark for a list page. Replies come back in
 * jobRequestResultWithDataWithCodeWithRequstMsg, which reads that user data, sorts out failures
 * and then picks the handler by comparing the URL with those saved when sending. Share information
 * takes its own route through IMHTTPClient and answers a block. The proxy hands out weak pointers
 * to itself, so a shared_ptr must own it.
 */
#include "positions/requests/JobPositionMgrProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPositionStateDataModel.h"
#include "widgets/IMUIUtility.h"
#include "widgets/menu/IMPullDownMenu.h"

namespace {

bool isJobVip() {
    const auto& info = IMMemMgr::sharedInstance().zpVipInfo;
    return info && info->isJobVip();
}

std::string webApi(const char* path) { return ServiceHosts::shared().webApiHost() + path; }

// The fields with the position's id under `key`; a record without an id sends none.
fd::Value withId(fd::Value params, const char* key, const JobPositionDataModel& position) {
    if (position.jobid) params[key] = *position.jobid;
    return params;
}

fd::Value menuEntry(const char* key, const std::string& value) { return fd::Value{{"key", key}, {"value", value}}; }

// Numbers are turned into their JSON text, so 12 gives "12"; null, booleans, arrays and objects
// give an empty string.
std::string textOf(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

// A list request's user data: its tag, page and the owner's ticket.
struct ListRequestMark {
    int32_t page = 1;
    uint64_t ticket = 0;
};

}  // namespace

void JobPositionMgrProxyDelegate::reqPositionListErrorForPage(const std::string& message, int32_t, uint64_t) {
    reqPositionErrorWithDataType(message, JobPositionMgrProxy::kTagList);
}

std::shared_ptr<JobPositionMgrProxy> JobPositionMgrProxy::init() {
    auto proxy = std::make_shared<JobPositionMgrProxy>();
    // Set after make_shared because no shared_ptr owns the proxy while its constructor runs, so it
    // could not hand out a weak pointer to itself there.
    proxy->request->setDelegate(proxy);
    return proxy;
}

JobPositionMgrProxy::JobPositionMgrProxy()
    : request(std::make_shared<JobRequestBaseProxy>())
    , postOperate(std::make_shared<IMPostOperate>())
    , noteProxy(std::make_shared<IMNormalNoteListProxy>()) {}

JobPositionMgrProxy::~JobPositionMgrProxy() = default;

void JobPositionMgrProxy::send(const fd::Value& params, const char* method, const std::string& url,
                               const char* tag) {
    // Stored as std::string, not const char*, since the reply handler asks for exactly that type
    // with std::any_cast and would otherwise find no tag.
    send(params, method, url, std::any(std::string(tag)));
}

void JobPositionMgrProxy::send(const fd::Value& params, const char* method, const std::string& url,
                               std::any userData) {
    // Covers a proxy made without init(). weak_from_this is empty unless a shared_ptr owns the
    // proxy, and replies would then have nowhere to go.
    if (!request->delegate().lock()) request->setDelegate(weak_from_this());
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, method, url, false, {},
                                                                             std::move(userData));
}

void JobPositionMgrProxy::reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(
    int32_t pageNum, int32_t pageSize, uint64_t type, uint64_t state, uint64_t positionClass, uint64_t ticket) {
    fd::Value params{{"uid", IMMemMgr::sharedInstance().uid_64()}, {"p", pageNum}, {"ps", pageSize}};
    // kNoFilter leaves the key out altogether; cast to int32_t it would be sent as -1. Zero is a
    // real filter value: type 0 with state kNoFilter sends jobtype 0 and no jobstate.
    auto filter = [&params](const char* key, uint64_t value) {
        if (value != kNoFilter) params[key] = static_cast<int32_t>(value);
    };
    filter("jobtype", type);
    filter("jobstate", state);
    filter("jobclass", positionClass);
    positionListUrl = webApi(kListPath);
    send(params, "GET", positionListUrl, std::any(ListRequestMark{pageNum, ticket}));
}

void JobPositionMgrProxy::reqPositionType() {
    positionTypeUrl = webApi(kTypePath);
    send(fd::Value(), "GET", positionTypeUrl, kTagType);
}

void JobPositionMgrProxy::reqPositionRefresh(const JobPositionDataModel& position) {
    const std::string url = webApi(kOptimizePath);
    // Marks a refresh as waiting. The reply handler clears the mark on success, and
    // clearRefreshMark does so on failure.
    positionRefreshUrl = url;
    send(withId(fd::Value{{"type", isJobVip() ? 1 : 0}}, "ids", position), "POST", url, kTagRefresh);
}

void JobPositionMgrProxy::reqPositionSetGoodClass(const JobPositionDataModel& position) {
    send(withId(fd::Value{{"type", 2}}, "ids", position), "POST", webApi(kOptimizePath), kTagSetGood);
}

void JobPositionMgrProxy::reqPositionRemoveGoodClass(const JobPositionDataModel& position) {
    send(withId(fd::Value::object(), "infoid", position), "POST", webApi(kCancelPromotionPath), kTagRemoveGood);
}

void JobPositionMgrProxy::reqPositionClose(const JobPositionDataModel& position) {
    send(withId(fd::Value::object(), "infoid", position), "POST", webApi(kClosePath), kTagClose);
}

void JobPositionMgrProxy::reqPositionOpen(const JobPositionDataModel& position) {
    send(withId(fd::Value::object(), "infoid", position), "POST", webApi(kRecoverPath), kTagOpen);
}

void JobPositionMgrProxy::reqPositionUpdateApplyTime(const JobPositionDataModel& position) {
    send(withId(fd::Value::object(), "infoid", position), "POST", webApi(kApplyTimePath), kTagApplyTime);
}

void JobPositionMgrProxy::reFreshNote(const std::shared_ptr<JobPositionDataModel>& position) {
    if (!position) return;
    // An absent infostate counts as 0, so such a position takes the check below even for a member.
    if (isJobVip() && position->infostate.value_or(0) == 11) return reqPositionRefresh(*position);
    if (!noteProxy) return;
    IMUIUtility::showLoading("");
    std::weak_ptr<JobPositionMgrProxy> weak = weak_from_this();
    // The callback holds the position strongly, so the record outlives the check and the dialog,
    // but the proxy only weakly, so a pending answer doesn't keep it alive.
    postOperate->judgePostRefreshStateWithCallBack(
        std::to_string(position->jobidValue()), [weak, position](int64_t code, const std::string& message) {
            // Done before the weak check, so the loading indicator goes away even if the proxy is
            // gone by now.
            IMUIUtility::hideLoading();
            if (!weak.lock()) return;
            // Codes 0 and 1 ask for confirmation with the returned message, 2 offers a recharge,
            // and other codes only show the message. In both dialogs button index 1 is the one
            // that acts.
            if (code == 0 || code == 1) {
                IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
                    "确定", "取消", "", message, [weak, position](int index, std::optional<std::string>) {
                        auto self = weak.lock();
                        if (self && index == 1) self->reqPositionRefresh(*position);
                    });
            } else if (code == 2) {
                IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
                    "去充值", "取消", "", message, [weak](int index, std::optional<std::string>) {
                        auto self = weak.lock();
                        if (!self || index != 1) return;
                        if (auto d = self->delegate.lock()) d->PayQvRecharge();
                    });
            } else {
                IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
            }
        });
}

void JobPositionMgrProxy::reqShareInfoReqBlock(const std::string& positionId, ReqBlock block) {
    const std::string url = ServiceHosts::shared().shareInfoHost() + kSharePath;
    fd::Value params{{"infoId", positionId}, {"callback", ""}, {"from", "dazizede"}};
    auto client = IMHTTPClient::initWithURLParameters(url, params);
    client->userInfo = fd::Value{{"url", url}};
    // The success and failure callbacks share one copy of the block. Each tests it first, as
    // calling an empty std::function throws.
    auto shared = std::make_shared<ReqBlock>(std::move(block));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [shared](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply that isn't JSON still counts as success and arrives as a null value.
            if (*shared) (*shared)(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), true);
        },
        [shared](const KdHTTPClient::Operation& operation, const HttpError&, const std::any&) {
            if (!*shared) return;
            fd::Value body;
            if (operation && !operation->responseData.empty()) {
                auto parsed = fd::parseJson(operation->responseData);
                body = parsed ? *parsed : fd::Value(operation->responseData);
            }
            (*shared)(body, false);
        });
}

void JobPositionMgrProxy::disposeMenuData(const std::vector<std::shared_ptr<JobPositionStateDataModel>>& states) {
    JobPositionMgrProxyDelegate::MenuList menus;
    if (isJobVip()) {
        auto kind = std::make_shared<IMPullDownMenuItem>();
        kind->title = "职位类型";
        kind->unlimitedBtnText = "不限";
        kind->listItemArray = {"普通", "精品"};
        // One entry more than listItemArray: the leading -1 goes with the 不限 button, then 1 with
        // 普通 and 11 with 精品.
        kind->userDataArray = std::vector<std::any>{menuEntry("positionclass", "-1"), menuEntry("positionclass", "1"),
                                                    menuEntry("positionclass", "11")};
        menus.push_back(kind);
    }
    auto type = std::make_shared<IMPullDownMenuItem>();
    type->title = "全职";
    type->listItemArray = {"全职", "兼职"};
    type->userDataArray = std::vector<std::any>{menuEntry("positiontype", "1"), menuEntry("positiontype", "0")};
    menus.push_back(type);

    auto state = std::make_shared<IMPullDownMenuItem>();
    state->title = "职位状态";
    state->unlimitedBtnText = "不限";
    std::vector<std::any> data;
    for (const auto& record : states) {
        if (!record) continue;
        data.emplace_back(menuEntry("positionstate", record->selectid.value_or("")));
        const std::string name = record->selectname.value_or("");
        // The 不限 record keeps its entry in data but is left out of the item list, because
        // unlimitedBtnText already shows it. Records 不限, A and B give three data entries and two
        // items, the same shape as the class menu.
        if (name.find("不限") == std::string::npos) state->listItemArray.push_back(name);
    }
    state->userDataArray = std::move(data);
    menus.push_back(state);

    if (auto d = delegate.lock()) d->reqPositionTypeSuccess(menus);
}

void JobPositionMgrProxy::clearRefreshMark(const std::string& url) {
    // A failed list or close request has another URL and leaves a waiting refresh alone.
    if (positionRefreshUrl && *positionRefreshUrl == url) positionRefreshUrl.reset();
}

void JobPositionMgrProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                        const fd::Value& data, int64_t code,
                                                                        const std::optional<std::string>&) {
    // Keeps the proxy alive to the end of this call, since a delegate method may drop the owner's
    // last reference. lock() yields null where shared_from_this() would throw on an unowned proxy.
    auto keep = weak_from_this().lock();
    std::string url, tag;
    std::optional<ListRequestMark> listMark;
    // The type held in the attachment tells the requests apart: a string is a tag, a
    // ListRequestMark is a list page. Without an attachment url and tag stay empty.
    if (const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData())) {
        url = attachment->url;
        if (const auto* held = std::any_cast<std::string>(&attachment->data)) tag = *held;
        if (const auto* mark = std::any_cast<ListRequestMark>(&attachment->data)) {
            listMark = *mark;
            tag = kTagList;
        }
    }
    auto d = delegate.lock();
    auto fail = [&](const std::string& message) {
        // Comes before the delegate test, so a failed refresh doesn't stay pending when nobody is
        // listening.
        clearRefreshMark(url);
        if (!d) return;
        if (listMark)
            d->reqPositionListErrorForPage(message, listMark->page, listMark->ticket);
        else
            d->reqPositionErrorWithDataType(message, tag);
    };
    if (code != 0) return fail(fd::Bundle::main().localizedString("system error"));
    // A missing or null resultcode counts as failure. {"resultcode": 3, "resultmsg": "x"} fails
    // with "x", and a reply that isn't an object fails with an empty message.
    const bool hasCode = data.is_object() && data.contains("resultcode") && !data.at("resultcode").is_null();
    if (!hasCode || ValueReading::longLongValue(data.at("resultcode")) != 0)
        return fail(data.is_object() && data.contains("resultmsg") ? textOf(data.at("resultmsg")) : "");
    const fd::Value result = data.contains("result") ? data.at("result") : fd::Value();
    if (url == positionListUrl) {
        JobPositionMgrProxyDelegate::PositionList list;
        // A missing or non-array result gives an empty list, which is still reported as success.
        if (result.is_array())
            for (const auto& element : result)
                list.push_back(IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(element));
        if (d) {
            if (listMark)
                d->reqPositionListSuccessForPage(list, listMark->page, listMark->ticket);
            else
                d->reqPositionListSuccess(list);
        }
    } else if (url == positionTypeUrl) {
        std::vector<std::shared_ptr<JobPositionStateDataModel>> states;
        if (result.is_array())
            for (const auto& element : result)
                states.push_back(IMBaseObjectModel::initWithDictionary<JobPositionStateDataModel>(element));
        disposeMenuData(states);
    } else if (positionRefreshUrl && url == *positionRefreshUrl) {
        // Cleared before the delegate is told, so a refresh it starts from the callback keeps its
        // own mark.
        positionRefreshUrl.reset();
        if (d) d->reqPositionRefreshSuccess(result);
    } else if (d) {
        d->reqPositionSuccessWithDataType(textOf(data.value("resultmsg", fd::Value())), tag);
    }
}
