/*
 * Runs one HTTP request in either of two ways. imHTTPRequestOperationWithHTTPMethodSuccessFailure
 * builds the request, may answer from IMDLFileManager first, then sends it, judges and decodes the
 * reply and may store it. A request handed to setUrlRequest can instead go through
 * imSetCompletionBlockWithSuccessFailure, which checks only the status and returns raw bytes. For
 * XML the client is its own parser handler and rebuilds the text in xmlData. The handlers given to
 * HttpTransport hold the client, so it lives until the reply even when the caller lets go.
 */
#include "net/KdHTTPClient.h"

#include "net/UpperCase.h"
#include "net/IMDLFileManager.h"
#include "net/NetworkReachabilityMonitor.h"
#include "net/URLRequestBuilder.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cctype>

namespace {

// True for an empty text as well. handleSuccess uses it to take a blank JSON body as a reply
// without a value, not as a fault.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Wider than JSON's own types, so JSON labelled as HTML or plain text is accepted; the body must
// still parse.
const std::vector<std::string>& jsonTypes() {
    static const std::vector<std::string> types{"application/json", "text/json", "text/javascript", "text/html",
                                                "text/plain"};
    return types;
}

// The reply is written out again as XML, so markup characters in texts and attribute values
// must go back as references or the text no longer reads as the same document.
std::string escapedXml(std::string_view text, bool attribute) {
    // For example, R&D's becomes R&amp;D&apos;s in an attribute and R&amp;D's in a text.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += attribute ? "&apos;" : "'"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        // A reader folds these to spaces in attributes and drops a bare CR in text.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
    return out;
}

const std::vector<std::string>& xmlTypes() {
    static const std::vector<std::string> types{"application/xml", "text/xml"};
    return types;
}

}  // namespace

std::shared_ptr<KdHTTPClient> KdHTTPClient::initWithURL(const std::string& url) {
    return initWithURLParametersTimeOutDataType(url, nullptr, kDefaultTimeout, kJSON);
}

std::shared_ptr<KdHTTPClient> KdHTTPClient::initWithURLParameters(const std::string& url, const fd::Value& parameters) {
    return initWithURLParametersTimeOutDataType(url, parameters, kDefaultTimeout, kJSON);
}

std::shared_ptr<KdHTTPClient> KdHTTPClient::initWithURLParametersDataType(const std::string& url,
                                                                          const fd::Value& parameters,
                                                                          unsigned dataType) {
    return initWithURLParametersTimeOutDataType(url, parameters, kDefaultTimeout, dataType);
}

std::shared_ptr<KdHTTPClient> KdHTTPClient::initWithURLParametersTimeOut(const std::string& url,
                                                                         const fd::Value& parameters, double timeout) {
    return initWithURLParametersTimeOutDataType(url, parameters, timeout, kJSON);
}

std::shared_ptr<KdHTTPClient> KdHTTPClient::initWithURLParametersTimeOutDataType(const std::string& url,
                                                                                 const fd::Value& parameters,
                                                                                 double timeout, unsigned dataType) {
    // Made as a shared_ptr because both sending methods lock weak_from_this() and send nothing
    // when no shared_ptr owns the client.
    return std::make_shared<KdHTTPClient>(url, parameters, timeout, dataType);
}

KdHTTPClient::KdHTTPClient(std::string url, fd::Value parameters, double timeout, unsigned dataType)
    : url(std::move(url)), urlParameters(std::move(parameters)) {
    // Both go through their setters, so a 0 passed to the constructor keeps the member's own
    // default.
    setDataType(dataType);
    setTimeoutInterval(timeout);
}

void KdHTTPClient::setTimeoutInterval(double seconds) {
    if (seconds != 0) timeoutInterval_ = seconds;
}

void KdHTTPClient::setDataType(unsigned type) {
    // handleSuccess treats a type other than kJSON and kXML as raw bytes.
    if (type != 0) dataType_ = type;
}

void KdHTTPClient::setHttpRequestHeader(const HeaderList& fields) {
    // Adds to the fields set earlier; those under other names stay.
    for (const auto& [name, value] : fields) httpRequestHeader_.setValue(value, name);
}

void KdHTTPClient::setUrlRequest(URLRequest request) {
    // userInfo and the time-out are copied into the request here, so both must be set before this
    // call to travel with it.
    if (userInfo.has_value()) request.setUserData(userInfo);
    request.timeoutInterval = timeoutInterval_;
    urlRequest_ = std::move(request);
    // Opens the progress, completion and cancel methods, which do nothing for a client without a
    // handed-in request.
    handedIn_ = true;
}

std::string KdHTTPClient::imNetworkReachabilityStatusString() {
    NetworkReachabilityMonitor::shared().start();
    return NetworkReachabilityMonitor::shared().statusString();
}

void KdHTTPClient::imHTTPRequestOperationWithHTTPMethodSuccessFailure(const std::string& method,
                                                                      SuccessBlock success, FailureBlock failure) {
    // The method may be in any case, but anything other than GET or POST returns without calling
    // either block.
    std::string verb = upper(method);
    if (verb != "GET" && verb != "POST") return;
    // The request is built once and kept. A second call on the same client sends it again as first
    // built, method included, so another address or other parameters need another client.
    if (!urlRequest_) {
        auto built = URLRequestBuilder::imHttpRequestWithMethodURLParameters(verb, url, urlParameters);
        // When no request can be built, neither block is called.
        if (!built) return;
        built->timeoutInterval = timeoutInterval_;
        for (const auto& [name, value] : httpRequestHeader_.all()) built->addValueForHTTPHeaderField(value, name);
        if (httpRequestBody) {
            built->httpBody = *httpRequestBody;
            built->setUserData(*httpRequestBody);
        }
        // Comes after the body was set as user data, so the caller's userInfo takes precedence
        // over it.
        if (userInfo.has_value()) built->setUserData(userInfo);
        urlRequest_ = std::move(*built);
    }

    bool storedExisted = false;
    bool storedValid = false;
    if (verb == "GET") {
        // Two separate questions: whether a stored reply may be shown (the cacheDate() limit) and
        // whether it makes a new request needless (the Wi-Fi rule). With a limit of 0 and a file
        // two hours old, Wi-Fi gives true and false, so the file is shown and then refreshed; any
        // other status gives true and true, so nothing is sent. A POST leaves both false.
        storedExisted = IMDLFileManager::isHasCacheFileAndCache(url, cacheDate());
        storedValid = IMDLFileManager::isCacheValidWith(url);
    }

    // Wrapped before the cache is used, so a subclass's wrapper also runs for stored replies and
    // must accept a null operation.
    success = wrapSuccess(std::move(success));
    if (isUseCache && storedExisted) {
        // The file can exist and still be unreadable as UTF-8. The caller then gets empty bytes, a
        // reply of Kind::None or an empty XML text, depending on the data type.
        std::optional<std::string> stored = IMDLFileManager::readFromFileWithUrl(url);
        if (dataType_ == kData) {
            if (success) success(nullptr, IMHTTPReply::fromData(stored.value_or("")), userInfo);
        } else if (dataType_ == kJSON) {
            std::optional<fd::Value> value = stored ? fd::parseJson(*stored) : std::nullopt;
            if (success) success(nullptr, value ? IMHTTPReply::fromJSON(*value) : IMHTTPReply::none(), userInfo);
        } else if (dataType_ == kXML) {
            // Stored XML goes to the delegate alone; the success block is not called for it.
            if (auto delegate = imXMLParserDelegate.lock()) delegate->loadXMLComplate(stored.value_or(""));
        }
        if (storedValid) return;
        // The caller has been answered, so the request below is a refresh. The flag keeps the XML
        // delegate from being told a second time, whether the refresh succeeds or fails.
        updateCache = true;
    }

    // Kept in a member because the parser callbacks, which get no method argument, need it to
    // decide about storing.
    isGet_ = verb == "GET";
    // A client in flight keeps itself alive; one not made by a factory cannot, so it does not send.
    auto self = weak_from_this().lock();
    if (!self) {
        FD_LOG("%s", "HTTP client not made with a factory; nothing sent");
        return;
    }
    auto operation = std::make_shared<IMHTTPRequestOperation>(*urlRequest_);
    operation->userInfo = userInfo;
    // The delegate and switch in force now are the ones the reply uses.
    auto delegate = imXMLParserDelegate.lock();
    bool xmlParser = isXMLParser;

    HttpTransport::Handlers handlers;
    handlers.completion = [self, operation, delegate, xmlParser, storedExisted, storedValid, success, failure](
                              const URLResponse& response, const std::string& body) {
        // The parser callbacks can reach the delegate and the switch only through members, so the
        // captured values are put there just for this reply. The reset afterwards ends the
        // client's hold on the delegate.
        self->replyDelegate_ = delegate;
        self->replyIsXMLParser_ = xmlParser;
        operation->response = response;
        operation->responseData = body;
        self->handleSuccess(operation, response, body, storedExisted, storedValid, success, failure);
        self->replyDelegate_.reset();
    };
    handlers.failure = [self, operation, delegate, xmlParser, failure](const HttpError& error) {
        self->replyDelegate_ = delegate;
        self->replyIsXMLParser_ = xmlParser;
        self->handleFailure(operation, error, failure);
        self->replyDelegate_.reset();
    };
    operation->setTaskId(HttpTransport::shared().start(*urlRequest_, std::move(handlers)));
}

std::optional<HttpError> KdHTTPClient::judgeReply(const URLResponse& response, const std::string& body,
                                                  bool checkType) const {
    // The status is judged before the type, so an HTML error page with status 404 is reported as a
    // bad status and not as a bad type.
    if (response.statusCode < 200 || response.statusCode > 299) {
        return HttpError::reply(kHttpErrorUnacceptableStatus, HttpFailureCause::HttpStatus,
                                "unacceptable status " + std::to_string(response.statusCode), response.statusCode);
    }
    // An empty body needs no content type, so a 204 reply passes.
    if (checkType && !body.empty()) {
        const auto& types = dataType_ == kXML ? xmlTypes() : jsonTypes();
        std::string type = response.mimeType();
        if (std::find(types.begin(), types.end(), type) == types.end()) {
            return HttpError::reply(kHttpErrorUnacceptableContentType, HttpFailureCause::UnreadableReply,
                                    "unacceptable content type " + type, response.statusCode);
        }
    }
    return std::nullopt;
}

void KdHTTPClient::handleSuccess(const Operation& operation, const URLResponse& response, const std::string& body,
                                 bool storedExisted, bool storedValid, const SuccessBlock& success,
                                 const FailureBlock& failure) {
    // Raw data is accepted under any content type. Each failing branch in this method hands over
    // to handleFailure and returns, so the success block cannot run after it.
    if (auto error = judgeReply(response, body, dataType_ == kJSON || dataType_ == kXML)) {
        handleFailure(operation, *error, failure);
        return;
    }
    IMHTTPReply reply;
    if (dataType_ == kJSON) {
        // A blank body leaves the reply at Kind::None and still counts as a success.
        if (!isBlank(body)) {
            auto value = fd::parseJson(body);
            if (!value) {
                handleFailure(operation,
                              HttpError::reply(kHttpErrorJSONUnreadable, HttpFailureCause::UnreadableReply,
                                               "the reply is not JSON", response.statusCode),
                              failure);
                return;
            }
            reply = IMHTTPReply::fromJSON(std::move(*value));
        }
        // Only a JSON object is stored, written out anew and not byte for byte; an array is
        // delivered but not kept. A file that was valid at sending time is left as it is, which
        // off Wi-Fi means a file of any age.
        if (isGet_ && isSaveCache && reply.isDictionary() && !storedValid)
            IMDLFileManager::wirteToFileWithUrlAndContent(url, fd::toPrettyJson(reply.json));
    } else if (dataType_ == kXML) {
        reply = IMHTTPReply::fromXML(body);
        // With the switch on, the parser callbacks run inside this call: they rebuild the text,
        // store it and tell the delegate before the success block is reached. With it off, the
        // parser is handed over without being run, and nothing is stored.
        if (replyIsXMLParser_ && !reply.parser->parse(*this)) {
            handleFailure(operation,
                          HttpError::reply(kHttpErrorXMLUnreadable, HttpFailureCause::UnreadableReply,
                                           "the reply is not XML", response.statusCode),
                          failure);
            return;
        }
    } else {
        reply = IMHTTPReply::fromData(body);
        if (isGet_ && isSaveCache && !storedValid) IMDLFileManager::wirteToFileWithUrlAndContent(url, body);
    }
    // A caller that already had the stored reply only gets the cache refreshed; one that did
    // not ask for stored replies still gets this one.
    if (isSaveCache && isUseCache && storedExisted) return;
    if (success) success(operation, reply, userInfo);
}

// Faults of the transport and replies refused by handleSuccess both end here, so they reach the
// caller in the same form.
void KdHTTPClient::handleFailure(const Operation& operation, const HttpError& error, const FailureBlock& failure) {
    FD_LOG("HTTP request failed: %s %lld %s", error.domain.c_str(), static_cast<long long>(error.code),
           error.description.c_str());
    // A delegate that already got the stored text is not told that refreshing it failed; the
    // failure block below is still called.
    if (dataType_ == kXML && !updateCache && replyDelegate_) replyDelegate_->loadXMLError(error);
    // The error is const, so a copy carries the text. Its userInfo is replaced as a whole, which
    // drops earlier entries.
    HttpError shown = error;
    // The text follows the cause; domain and code stay those of the fault.
    shown.userInfo = fd::Value{{"error_message", HttpError::localizedMessage(error.cause)}};
    if (failure) failure(operation, shown, userInfo);
}

void KdHTTPClient::imSetUploadProgressBlock(ProgressBlock block) {
    if (!handedIn_ || !urlRequest_) return;
    // Each progress setter starts a new operation in place of the one before, so the setter called
    // last decides which block goes along. Both must come before
    // imSetCompletionBlockWithSuccessFailure, which sends.
    operation = std::make_shared<IMHTTPRequestOperation>(*urlRequest_);
    operation->uploadProgress = std::move(block);
}

void KdHTTPClient::imSetDownloadProgressBlock(ProgressBlock block) {
    if (!handedIn_ || !urlRequest_) return;
    operation = std::make_shared<IMHTTPRequestOperation>(*urlRequest_);
    operation->downloadProgress = std::move(block);
    operation->userInfo = userInfo;
}

// Giving the blocks is what sends the handed-in request, so this has to be the last call of the
// set-up. The type check, the cache and wrapSuccess are not part of this path.
void KdHTTPClient::imSetCompletionBlockWithSuccessFailure(OperationSuccessBlock success,
                                                          OperationFailureBlock failure) {
    if (!handedIn_ || !urlRequest_) return;
    // Uses the operation a progress setter prepared, or makes one when no progress was asked for.
    if (!operation) operation = std::make_shared<IMHTTPRequestOperation>(*urlRequest_);
    operation->userInfo = userInfo;
    auto self = weak_from_this().lock();
    if (!self) {
        FD_LOG("%s", "HTTP client not made with a factory; nothing sent");
        return;
    }
    // The handlers keep this operation for themselves, since the member may point to another by
    // the time the reply comes.
    Operation op = operation;
    HttpTransport::Handlers handlers;
    handlers.uploadProgress = op->uploadProgress;
    handlers.downloadProgress = op->downloadProgress;
    handlers.completion = [self, op, success, failure](const URLResponse& response, const std::string& body) {
        op->response = response;
        op->responseData = body;
        // Cleared only while it is still this request's, so an operation prepared meanwhile can
        // still be cancelled. It happens before the blocks run, which leaves them free to prepare
        // the next one.
        if (self->operation == op) self->operation.reset();
        if (response.statusCode < 200 || response.statusCode > 299) {
            if (failure)
                failure(op, HttpError::reply(kHttpErrorUnacceptableStatus, HttpFailureCause::HttpStatus,
                                             "unacceptable status " + std::to_string(response.statusCode),
                                             response.statusCode));
            return;
        }
        if (success) success(op, IMHTTPReply::fromData(body));
    };
    handlers.failure = [self, op, failure](const HttpError& error) {
        if (self->operation == op) self->operation.reset();
        // The error goes on as the transport gave it, without the "error_message" entry that
        // handleFailure adds.
        if (failure) failure(op, error);
    };
    op->setTaskId(HttpTransport::shared().start(op->request, std::move(handlers)));
}

void KdHTTPClient::cancel() {
    // Reaches only a handed-in request, which then ends through its failure block. One sent by
    // imHTTPRequestOperationWithHTTPMethodSuccessFailure is not held in this member and runs on.
    if (handedIn_ && operation) operation->cancel();
}

// Starts afresh for each document, so a second reply is not appended to the first.
void KdHTTPClient::parserDidStartDocument(fd::XmlSaxParser&) { xmlData.clear(); }

void KdHTTPClient::parserDidStartElement(fd::XmlSaxParser&, const std::string& name,
                                         const std::vector<fd::XmlAttribute>& attributes) {
    // Values are put between single quotes, so an apostrophe inside one has to be escaped or it
    // would end the value early.
    std::string attributeText;
    for (const auto& attribute : attributes)
        attributeText += " " + attribute.name + "='" + escapedXml(attribute.value, true) + "'";
    xmlData += "<" + name + attributeText + ">";
}

void KdHTTPClient::parserFoundCharacters(fd::XmlSaxParser&, std::string_view characters) {
    // A parser may deliver one text in several pieces; appending each of them joins the text
    // again.
    xmlData += escapedXml(characters, false);
}

void KdHTTPClient::parserDidEndElement(fd::XmlSaxParser&, const std::string& name) {
    xmlData += "</" + name + ">";
}

// Validity is asked anew here, since the callback does not receive the answer found at sending
// time. What is stored is the rebuilt text, so a later answer from the cache gives the delegate
// the same form as a live one.
void KdHTTPClient::parserDidEndDocument(fd::XmlSaxParser&) {
    // Only GET replies are kept.
    if (isGet_ && !IMDLFileManager::isCacheValidWith(url) && isSaveCache) IMDLFileManager::wirteToFileWithUrlAndContent(url, xmlData);
    // During a refresh the delegate has already had the stored text, so only the file is renewed.
    if (!updateCache && replyDelegate_) replyDelegate_->loadXMLComplate(xmlData);
}
