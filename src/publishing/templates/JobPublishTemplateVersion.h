#pragma once

#include "foundation/XmlSaxParser.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class JobPrivateDBManager;
class JobDBPublishProxy;
class IMDBKeyValueProxy;
class JobNormalPublishModel;

// Keeps the user's job category templates (jobpublishtemplate) in step with the template site:
// reads the version file, and when its version is new downloads the archive, takes its
// categorys.xml into the caches folder and replaces the hot and item rows with its categories.
// The reading and storing run on background queues; a check started while one runs is dropped.
class JobPublishTemplateVersion : public std::enable_shared_from_this<JobPublishTemplateVersion>,
                                  public fd::XmlSaxDelegate {
public:
    static constexpr const char* kVersionPath = "/zp/category/categoryver.xml";
    static constexpr const char* kArchiveName = "PublishTemplate.zip";
    static constexpr const char* kTemplateFileName = "categorys.xml";
    static constexpr const char* kVersionKey = "Job_Publish_TemplateVersion";
    // The archive and its categorys.xml are refused above these sizes.
    static constexpr size_t kMaxArchiveBytes = size_t(8) << 20;
    static constexpr size_t kMaxTemplateBytes = size_t(4) << 20;

    static std::shared_ptr<JobPublishTemplateVersion> create();

    // The site's base address ("http://host:port", no closing "/"): ServiceAddresses' "template_site".
    static std::string templateSite();

    // Starts one check and returns at once; nothing when one is running.
    void checkTemplateVersion();
    // Whether a check is running (from its start to its last stored row or its stop).
    bool isChecking() const { return checking_.load(); }

    // Told on the main thread when a check has ended, whatever the outcome (tests, benchmarks).
    std::function<void()> onCheckEnded;

    // Reads one document on a new background queue with this object as its delegate.
    void parserThread(std::shared_ptr<fd::XmlSaxParser> parser);

    // The fields the parse fills.
    std::optional<std::string> currentKey;
    std::optional<std::string> templateVersion;
    std::optional<std::string> templateURL;
    bool isParser = false;
    bool isVersion = false;

    // XML events.
    void parserDidStartDocument(fd::XmlSaxParser&) override;
    void parserDidStartElement(fd::XmlSaxParser&, const std::string& name,
                               const std::vector<fd::XmlAttribute>& attributes) override;
    void parserFoundCharacters(fd::XmlSaxParser&, std::string_view characters) override;
    void parserDidEndElement(fd::XmlSaxParser&, const std::string& name) override;
    void parserDidEndDocument(fd::XmlSaxParser&) override;
    void parserErrorOccurred(fd::XmlSaxParser&, const fd::XmlError& error) override;

    // Unpacks only the entry named exactly categorys.xml of the archive at archivePath into
    // cachesFolder/categorys.xml (atomically, at most kMaxTemplateBytes). Returns false and
    // writes nothing when the archive cannot be read or the entry is too large; true with
    // `found` false when the archive holds no such entry.
    static bool unpackTemplateFile(const std::string& archivePath, const std::string& cachesFolder, bool& found);

    JobPublishTemplateVersion() = default;

private:
    void handleVersion();
    void fetchArchive(const std::string& url);
    void storeArchive(std::string body);
    void endCheck();
    // Rows are stored in runs of kRowsPerRun, each one transaction, so a reader sees them arrive
    // run by run.
    void storeRow(const JobNormalPublishModel& model);
    void endRun();
    static constexpr int kRowsPerRun = 500;

    std::atomic<bool> checking_{false};
    std::shared_ptr<JobPrivateDBManager> jobDB;
    std::shared_ptr<JobDBPublishProxy> publishProxy_;  // set only while categorys.xml is read
    std::shared_ptr<IMDBKeyValueProxy> keyValues_;
    std::unique_lock<std::recursive_mutex> runLock_;
    int runRows_ = 0;
    bool inRun_ = false;
    std::string cachesFolder_;
};
