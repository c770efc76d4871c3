/*
 * Sends a user's comment and phone number to the feedback service as one request. reqFeedBack
 * builds the parameters, starts the request and then tells its delegate of success without
 * waiting. The server's answer reaches only the log, so a failed submission isn't shown to the
 * user.
 */
#include "settings/feedback/IMFeedBackProxy.h"

#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "shell/state/IMVersionManager.h"

namespace {

void logReply(int status) { FD_LOG("%s", status == 200 ? "意见反馈成功" : "意见反馈失败"); }

}  // namespace

fd::Value IMFeedBackProxy::feedbackParameters(const std::string& comment, const std::string& phone) {
    const std::string version = IMVersionManager::shareInstance().nativeVersion();
    fd::Value parameters = fd::Value::object();
    parameters["ddlCate"] = 172;
    parameters["subCate"] = 25;
    parameters["termsource"] = 203;
    parameters["version"] = version;
    // The version is also written into the text itself: "hi" with version 1.2 is sent as
    // "hi[版本号:1.2]".
    parameters["txtContent"] = comment + "[版本号:" + version + "]";
    parameters["hfxx"] = "phone";
    parameters["txtPhone"] = phone;
    parameters["replyType"] = "phone";
    // Taken from the clock at the moment the parameters are built, so two calls normally differ
    // here even for the same comment.
    parameters["token"] = fd::clock().now();
    return parameters;
}

void IMFeedBackProxy::reqFeedBack(const std::string& comment, const std::string& phone) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().feedbackHost() + kPath,
                                                      feedbackParameters(comment, phone));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [](const KdHTTPClient::Operation& operation, const IMHTTPReply&, const std::any&) {
            // Without an operation or a response the status counts as 0, which is logged as a
            // failure; only 200 is a success.
            logReply(operation && operation->response ? operation->response->statusCode : 0);
        },
        [](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) { logReply(error.statusCode); });
    // The user hears at once; the reply is only logged.
    if (auto receiver = delegate.lock()) receiver->feedBackSuccess(fd::Bundle::main().localizedString("submit_success", ""));
}
