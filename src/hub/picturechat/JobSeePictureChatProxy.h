#pragma once

#include "net/JobRequestBaseProxy.h"
#include "storage/models/JobResumeModel.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The picture chat's server calls: the nearby job seekers to show (a guest's on the web host,
// a logged-in user's on the publish host), the greeting, and the job seekers already greeted.
// Each reply reaches the caller's block once. Main thread.
class JobSeePictureChatProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobSeePictureChatProxy> {
public:
    using Resumes = std::vector<std::shared_ptr<JobResumeModel>>;
    // On success the result is `Resumes` (person lists), the reply's dictionary (greeting) or its
    // "result" (already greeted), both as fd::Value; on failure a std::string to show.
    using Block = std::function<void(const std::any& result, bool success)>;

    static constexpr const char* kListPath = "/tessel/getnewlookpicturepersonList";
    static constexpr const char* kGuestListPath = "/doduzor/forwardingnologin/getlookpicturepersonList";
    static constexpr const char* kHiPath = "/tessel/zvpushlookpictureperson";
    static constexpr const char* kAlreadyPath = "/tessel/getalreadylookpicturepersonlist";
    static constexpr const char* kFailureText = "网络有问题，请稍后重试";
    static constexpr const char* kDataErrorText = "数据错误";

    static std::shared_ptr<JobSeePictureChatProxy> create();

    void requestSeePictureChatdatasWithPageSucceed(int64_t page, Block block);
    void requestHiWithUidRidValidpositionSucceed(const std::optional<std::string>& uid,
                                                 const std::optional<std::string>& rid,
                                                 const std::string& validposition, Block block);
    void requestAlreadyChatListWithsucccess(Block block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;

    static std::string listUrl();
    static std::string guestListUrl();
    static std::string hiUrl();
    static std::string alreadyUrl();

private:
    JobSeePictureChatProxy() = default;
    void answerList(const fd::Value& data, int64_t code, bool guest, const Block& block);
};
