/*
 * Forms the upload request for a chat picture or voice file. The kind selects the path, the type
 * parameters and the extension, the model supplies the partner and the file name, and build adds
 * the client's ticket parameters and the body.
 */
#include "chat/upload/ChatUploadRequest.h"

#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/URLRequestBuilder.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/Clock.h"
#include "storage/memory/IMMemMgr.h"

// Content type 4 is voice; any other type gets the picture extension, so callers check the type
// first.
std::string ChatUploadRequest::fileNameOf(const IMUIMessageModel& model) {
    return model.fileName + (model.contentType == 4 ? ".wav" : ".jpg");
}

std::string ChatUploadRequest::url(Kind kind, const IMUIMessageModel& model, int64_t nowMillis, size_t length) {
    std::string base = ServiceHosts::shared().pictureUploadUrl();
    std::string path = kind == Kind::Picture ? "/upload" : "/voiceupload";
    std::string kinds = kind == Kind::Picture ? "dtp=1" : kind == Kind::Voice ? "dtp=1&vtp=3" : "dtp=2&vtp=1";
    std::string name = model.fileName + (kind == Kind::Picture ? ".jpg" : ".wav");
    return base + path + "?sid=" + std::to_string(IMMemMgr::sharedInstance().uid_64()) + "&did=" + model.userId + "&" +
           kinds + "&tm=" + std::to_string(nowMillis) + "&md5=" + model.fileName + "&name=" + name +
           "&len=" + std::to_string(length);
}

std::optional<URLRequest> ChatUploadRequest::build(Kind kind, const IMUIMessageModel& model, const std::string& bytes) {
    // The clock counts in seconds and `tm` is in milliseconds: 1.5 becomes 1500.
    auto nowMillis = static_cast<int64_t>(fd::clock().now() * 1000);
    auto request =
        URLRequestBuilder::imHttpRequestWithMethodURLParameters("POST", url(kind, model, nowMillis, bytes.size()),
                                                                IMHTTPClient::ticketParameters());
    // Callers must treat an empty result as a failed upload, since there is nothing to send.
    if (!request) return std::nullopt;
    request->httpBody = bytes;
    return request;
}
