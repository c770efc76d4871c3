#pragma once

#include "net/IMXMLParserDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPublishCategoryModel;

class IMPubVersionControlProtocol {
public:
    virtual ~IMPubVersionControlProtocol() = default;
    // The categories; empty when none could be had.
    virtual void end(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& categories) { (void)categories; }
};

// Fetches the category document; a failed request falls back to the copy shipped with the app.
class IMPubVersionControlProxy : public IMXMLParserDelegate,
                                 public std::enable_shared_from_this<IMPubVersionControlProxy> {
public:
    static std::shared_ptr<IMPubVersionControlProxy> initWithDelegate(
        const std::shared_ptr<IMPubVersionControlProtocol>& delegate);

    std::weak_ptr<IMPubVersionControlProtocol> delegate;
    std::string versionXMLPath;

    void startSaveCache(const std::string& url, bool saveCache);
    void start(const std::string& url);

    void loadXMLComplate(const std::string& xml) override;
    void loadXMLError(const HttpError& error) override;

private:
    void send(const std::string& url, std::optional<bool> cache);
};
