#pragma once

#include "net/IMXMLParserDelegate.h"

#include <memory>
#include <optional>
#include <string>

class IMPublishTempletModel;

class IMPubTemplateControlProtocol {
public:
    virtual ~IMPubTemplateControlProtocol() = default;
    // The template, or null when none could be had.
    virtual void end(const std::shared_ptr<IMPublishTempletModel>& templet) { (void)templet; }
};

// Fetches a posting template and hands it to its delegate; a template whose version differs
// from the expected one is fetched once more and handed over again.
class IMPubTemplateControlProxy : public IMXMLParserDelegate,
                                  public std::enable_shared_from_this<IMPubTemplateControlProxy> {
public:
    static constexpr int kMaxRefetches = 1;

    static std::shared_ptr<IMPubTemplateControlProxy> initWithDelegate(
        const std::shared_ptr<IMPubTemplateControlProtocol>& delegate);

    std::weak_ptr<IMPubTemplateControlProtocol> delegate;
    std::string templatePath;
    std::string templateVersion;

    void startVersionSaveCache(const std::string& url, const std::string& version, bool saveCache);
    void start(const std::string& url);

    void loadXMLComplate(const std::string& xml) override;
    void loadXMLError(const HttpError& error) override;

private:
    void send(const std::string& url, std::optional<bool> cache);
    bool versionKept_ = false;
    int refetches_ = 0;
};
