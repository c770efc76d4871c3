#pragma once

#include "net/KdHTTPClient.h"

// The client the app's features make: it adds the common parameters and header fields to
// every request and takes a renewed login ticket from successful replies of the service's
// own hosts.
class IMHTTPClient : public KdHTTPClient {
public:
    static std::shared_ptr<IMHTTPClient> init();
    static std::shared_ptr<IMHTTPClient> initWithURL(const std::string& url);
    static std::shared_ptr<IMHTTPClient> initWithURLParameters(const std::string& url, const fd::Value& parameters);
    static std::shared_ptr<IMHTTPClient> initWithURLParametersDataType(const std::string& url,
                                                                       const fd::Value& parameters,
                                                                       unsigned dataType);
    static std::shared_ptr<IMHTTPClient> initWithURLParametersTimeOut(const std::string& url,
                                                                      const fd::Value& parameters, double timeout);
    static std::shared_ptr<IMHTTPClient> initWithURLParametersTimeOutDataType(const std::string& url,
                                                                              const fd::Value& parameters,
                                                                              double timeout, unsigned dataType);

    IMHTTPClient(std::string url, const fd::Value& parameters, double timeout, unsigned dataType);

    // The caller's parameters with the common ones set over them.
    static fd::Value commonParameters(const fd::Value& parameters);
    // The user's ticket alone ("userPPU"; empty for a guest): a chat file's upload carries it,
    // so the file is kept as its account's.
    static fd::Value ticketParameters();
    // The common header fields, built anew at each call.
    static HeaderList p_commonHeader();
    // Takes the ticket from a reply's Set-Cookie when the reply came from a ticket host.
    static void renewTicketFromResponse(const URLResponse& response);

protected:
    SuccessBlock wrapSuccess(SuccessBlock success) override;
};
