#pragma once

#include "net/HttpError.h"
#include "net/IMHTTPReply.h"
#include "net/IMHTTPRequestOperation.h"
#include "net/IMXMLParserDelegate.h"
#include "net/URLRequest.h"
#include "foundation/Value.h"
#include "foundation/XmlSaxParser.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The general HTTP client: one object per request, from its description to the caller's
// success or failure block (always on the main run loop). Make it with one of the init...
// factories: a client in flight is kept alive by its own handlers.
class KdHTTPClient : public std::enable_shared_from_this<KdHTTPClient>, public fd::XmlSaxDelegate {
public:
    using Operation = std::shared_ptr<IMHTTPRequestOperation>;
    using SuccessBlock = std::function<void(const Operation&, const IMHTTPReply&, const std::any& userInfo)>;
    using FailureBlock = std::function<void(const Operation&, const HttpError&, const std::any& userInfo)>;
    using OperationSuccessBlock = std::function<void(const Operation&, const IMHTTPReply&)>;
    using OperationFailureBlock = std::function<void(const Operation&, const HttpError&)>;
    using ProgressBlock = std::function<void(int64_t step, int64_t soFar, int64_t expected)>;
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    static constexpr double kDefaultTimeout = 30;
    enum DataType : unsigned { kJSON = 1, kXML = 2, kData = 3 };

    static std::shared_ptr<KdHTTPClient> initWithURL(const std::string& url);
    static std::shared_ptr<KdHTTPClient> initWithURLParameters(const std::string& url, const fd::Value& parameters);
    static std::shared_ptr<KdHTTPClient> initWithURLParametersDataType(const std::string& url,
                                                                       const fd::Value& parameters,
                                                                       unsigned dataType);
    static std::shared_ptr<KdHTTPClient> initWithURLParametersTimeOut(const std::string& url,
                                                                      const fd::Value& parameters, double timeout);
    static std::shared_ptr<KdHTTPClient> initWithURLParametersTimeOutDataType(const std::string& url,
                                                                              const fd::Value& parameters,
                                                                              double timeout, unsigned dataType);

    KdHTTPClient(std::string url, fd::Value parameters, double timeout, unsigned dataType);
    ~KdHTTPClient() override = default;

    std::string url;
    fd::Value urlParameters;  // an object, or null when absent
    std::optional<std::string> httpRequestBody;
    bool isUseCache = false;
    bool isSaveCache = false;
    std::any userInfo;
    std::weak_ptr<IMXMLParserDelegate> imXMLParserDelegate;
    bool isXMLParser = true;
    std::string xmlData;
    bool updateCache = false;
    Operation operation;  // of a handed-in request while it runs

    double timeoutInterval() const { return timeoutInterval_; }
    // 0 is ignored.
    void setTimeoutInterval(double seconds);
    unsigned dataType() const { return dataType_; }
    // 0 is ignored.
    void setDataType(unsigned type);
    int cacheDate() const { return 0; }
    const HTTPHeaderFields& httpRequestHeader() const { return httpRequestHeader_; }
    // Merges the fields (same names are replaced).
    void setHttpRequestHeader(const HeaderList& fields);

    const std::optional<URLRequest>& urlRequest() const { return urlRequest_; }
    // Hands in a request built by the caller: it goes out unchanged but for the client's
    // time-out and attached object.
    void setUrlRequest(URLRequest request);

    // Sends "GET" or "POST" (any letter case); any other method sends nothing and calls no block.
    virtual void imHTTPRequestOperationWithHTTPMethodSuccessFailure(const std::string& method, SuccessBlock success,
                                                                    FailureBlock failure);

    // For handed-in requests.
    void imSetUploadProgressBlock(ProgressBlock block);
    void imSetDownloadProgressBlock(ProgressBlock block);
    void imSetCompletionBlockWithSuccessFailure(OperationSuccessBlock success, OperationFailureBlock failure);
    // Cancels a handed-in request's operation; built requests cannot be cancelled.
    void cancel();

    static std::string imNetworkReachabilityStatusString();

    // XML to text.
    void parserDidStartDocument(fd::XmlSaxParser&) override;
    void parserDidStartElement(fd::XmlSaxParser&, const std::string& name,
                               const std::vector<fd::XmlAttribute>& attributes) override;
    void parserFoundCharacters(fd::XmlSaxParser&, std::string_view characters) override;
    void parserDidEndElement(fd::XmlSaxParser&, const std::string& name) override;
    void parserDidEndDocument(fd::XmlSaxParser&) override;

protected:
    // Lets a subclass act on a reply before the caller's success block runs.
    virtual SuccessBlock wrapSuccess(SuccessBlock success) { return success; }

private:
    void handleSuccess(const Operation& operation, const URLResponse& response, const std::string& body,
                       bool storedExisted, bool storedValid, const SuccessBlock& success,
                       const FailureBlock& failure);
    void handleFailure(const Operation& operation, const HttpError& error, const FailureBlock& failure);
    std::optional<HttpError> judgeReply(const URLResponse& response, const std::string& body, bool checkType) const;

    double timeoutInterval_ = kDefaultTimeout;
    unsigned dataType_ = kJSON;
    HTTPHeaderFields httpRequestHeader_;
    std::optional<URLRequest> urlRequest_;
    bool handedIn_ = false;
    bool isGet_ = false;
    std::shared_ptr<IMXMLParserDelegate> replyDelegate_;  // the delegate in force for the reply
    bool replyIsXMLParser_ = true;
};
