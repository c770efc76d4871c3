#pragma once

#include "foundation/SerialQueue.h"
#include "foundation/Timer.h"
#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IMPublicDatabaseManageObject;

// Usage-event reporting: each event becomes one text line, kept in memory and in the
// shared file's imreportlog table, and uploaded in zlib-compressed batches when enough lines
// wait, when the timer fires after a quiet period, or at once on request. All work runs on
// the reporter's serial queue; callers return at once.
class IMReport : public std::enable_shared_from_this<IMReport> {
public:
    static constexpr const char* kQueueLabel = "com.Qv.tessel.logqueue";
    static constexpr const char* kUploadPath = "/logreport/batup";

    // The one reporter, made on first use.
    static IMReport& shareIntance();
    // A reporter of its own (the shared one is made this way too).
    static std::shared_ptr<IMReport> create();
    // Marks this run as the first after installation; true.
    static bool installLog();
    // Hooks the reporter into the shared database manager (its log table and the first-install
    // mark). Idempotent; run at start-up before the first shared manager is made.
    static void registerWithStorage();
    // Forgets a pending first-install mark (tests that start from an installed app).
    static void clearInstallLogForTesting();

    ~IMReport();

    void logWithDictionary(const std::string& name, const fd::Value& fields);
    void submitLog();

    // State, read on the reporter's queue.
    int catchSize();
    int catchTime();
    bool isUploading();
    std::vector<std::string> catchLogArray();
    // The lines not yet confirmed by the server: the batch in flight, then those waiting.
    std::vector<std::string> pendingLines();
    // Waits until the queue has run what was handed to it so far.
    void waitForQueue();

    // Record to line ("name=value&..." without the last "&", each name and value
    // percent-encoded) and back.
    static std::string p_formatReportItem(const fd::Value& record);
    static fd::Value p_revertFormatReportItem(const std::string& line);
    // zlib format in one step; nullopt when compression fails.
    static std::optional<std::string> p_compress(const std::string& text);

    IMReport();

private:
    struct Snapshot {
        std::string uid;
        int64_t industryId = 0;
        int isVip = 0;
    };
    static Snapshot userSnapshot();

    void p_initData();
    fd::Value p_logReportWithParams(const std::string& name, const fd::Value& fields, const Snapshot& user);
    void p_catchReportDictionaryWithCommitImmediate(fd::Value record, bool commitImmediate);
    void p_uploadReport();
    // Main thread: makes the upload's client and sends the compressed batch.
    void p_sendBatch(const std::string& batch);
    void p_timeReset();
    void uploadSucceeded(const std::string& reply);
    void uploadFailed();

    fd::SerialQueue queue_{kQueueLabel};
    std::vector<std::string> catchLogArray_;
    int catchSize_ = 1;
    int catchTime_ = 100;
    bool isUploading_ = false;
    std::vector<std::string> sendArray_;
    std::shared_ptr<IMPublicDatabaseManageObject> publicDBManager_;
    std::string openUdid_;

    std::mutex timerMutex_;
    std::shared_ptr<fd::Timer> reportTimer_;
};
