#pragma once

#include "foundation/ValueFwd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;
class IMBusinessAccessDataModel;

// A list record class of its own that carries a paid-service state (positions and posts are
// known without it).
class IMBusinessStateHolder {
public:
    virtual ~IMBusinessStateHolder() = default;
    virtual void setBizstate(std::shared_ptr<IMBusinessAccessDataModel> state) = 0;
    virtual std::shared_ptr<IMBusinessAccessDataModel> storedBizstate() const = 0;
};

class IMBusinessAccessProxyDelegate {
public:
    virtual ~IMBusinessAccessProxyDelegate() = default;
    virtual void reqBusinessStateSuccess(const std::shared_ptr<IMBusinessAccessDataModel>& state) { (void)state; }
    virtual void reqBusinessStateFail(const std::string& message) { (void)message; }
    // Null when the reply had no data.
    virtual void reqBusinessListSuccess(const std::shared_ptr<std::vector<std::shared_ptr<IMBaseObjectModel>>>& records) {
        (void)records;
    }
    virtual void reqBusinessListFail(const std::string& message) { (void)message; }
};

// The paid-service state of one post and the account's lists of posts with paid services
// (list types 0 all, 1 precise, 2 top, 3 intelligent), from the web API.
class IMBusinessAccessProxy {
public:
    using ResultClass = std::function<std::shared_ptr<IMBaseObjectModel>()>;

    static constexpr const char* kStatePath = "/business/getstate";
    static const char* listPath(int businessType);  // null outside 0..3

    std::weak_ptr<IMBusinessAccessProxyDelegate> delegate;
    void setDelegate(std::weak_ptr<IMBusinessAccessProxyDelegate> d) { delegate = std::move(d); }

    void reqBusinessState(const std::string& infoId);
    void reqBusinessPostListWithBusinessTypeWithPageSizeWithPageNumWithResultClass(const std::string& cid, int businessType,
                                                                                  int pageSize, int pageNum,
                                                                                  ResultClass resultClass);
    template <class Model>
    void reqBusinessPostList(const std::string& cid, int businessType, int pageSize, int pageNum) {
        reqBusinessPostListWithBusinessTypeWithPageSizeWithPageNumWithResultClass(
            cid, businessType, pageSize, pageNum, [] { return std::make_shared<Model>(); });
    }

    // Reply readers (also used on replies the tests hand in).
    static void businessStateSuccessHanderwithJson(const std::weak_ptr<IMBusinessAccessProxyDelegate>& delegate,
                                                   const fd::Value& reply);
    static void businessListSuccessHanderwithJsonWithClassWithBusinessReqType(
        const std::weak_ptr<IMBusinessAccessProxyDelegate>& delegate, const fd::Value& reply, const ResultClass& resultClass,
        int businessType);
    // A list record with a "state" text and a "bizstate" gets the services the text names
    // ("智", "顶", "精") as a new state record of that list type.
    static void disposeBusinessStateWithReqBusinessType(const std::shared_ptr<IMBaseObjectModel>& record, int businessType);
};
