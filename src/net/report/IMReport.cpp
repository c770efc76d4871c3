/*
 * Turns usage events into text lines, stores them and uploads them in batches. An event is stamped
 * with user data on the caller's thread, then formatted, saved and counted on queue_, which also
 * guards the line arrays and the upload flag. A batch moves from catchLogArray_ to sendArray_, is
 * sent from the main thread, and its outcome returns to queue_: success deletes the stored rows,
 * failure puts the lines back. Rows left by an earlier run are loaded when a reporter is created.
 */
#include "net/report/IMReport.h"

#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "shell/state/IMVersionManager.h"
#include "net/report/IMReportTabProxy.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/PercentEscape.h"
#include "services/DeviceIdentifier.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"

#include <zlib.h>

#include <atomic>
#include <cmath>

namespace {

// Set by the storage layer's install handler and taken by p_initData with an exchange, so one mark
// yields one install event even if several reporters are created.
std::atomic<bool> gFirstInstall{false};

std::string textOf(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
        return value.dump();
    }
    if (value.is_null()) return "<null>";
    return fd::toJson(value);
}

// Null when there is no manager or its logs proxy is of another type. Callers then skip the table
// and work from memory alone.
std::shared_ptr<IMReportTabProxy> logsProxyOf(const std::shared_ptr<IMPublicDatabaseManageObject>& manager) {
    return manager ? std::dynamic_pointer_cast<IMReportTabProxy>(manager->logsProxy) : nullptr;
}

}  // namespace

IMReport& IMReport::shareIntance() {
    static std::shared_ptr<IMReport> reporter = create();
    return *reporter;
}

// Registration comes first because p_initData creates the database manager whose log table depends
// on it. p_initData is not called from the constructor, since weak_from_this is still empty there
// and the timer would hold no reporter.
std::shared_ptr<IMReport> IMReport::create() {
    registerWithStorage();
    auto reporter = std::make_shared<IMReport>();
    reporter->p_initData();
    return reporter;
}

bool IMReport::installLog() {
    gFirstInstall = true;
    return true;
}

void IMReport::clearInstallLogForTesting() { gFirstInstall = false; }

void IMReport::registerWithStorage() {
    static std::once_flag once;
    std::call_once(once, [] {
        IMDataBaseManageObject::setInstallLogHandler([] { IMReport::installLog(); });
        IMPublicDatabaseManageObject::LogsProxyFactory factory;
        factory.make = [](std::shared_ptr<SqliteDatabase> db, std::shared_ptr<SqliteDatabaseQueue> queue) {
            return std::static_pointer_cast<IMDataBaseTableProxy>(
                IMDataBaseTableProxy::initWithDBQueue<IMReportTabProxy>(std::move(db), std::move(queue)));
        };
        factory.createLogsTable = [](IMDataBaseTableProxy& proxy) {
            auto* logs = dynamic_cast<IMReportTabProxy*>(&proxy);
            return logs && logs->createLogsTable();
        };
        IMPublicDatabaseManageObject::setLogsProxyFactory(std::move(factory));
    });
}

IMReport::IMReport() = default;

IMReport::~IMReport() {
    // The timer repeats, so it has to be stopped here; the lock is the same one p_timeReset takes
    // when it swaps timers.
    std::lock_guard lock(timerMutex_);
    if (reportTimer_) reportTimer_->invalidate();
}

void IMReport::p_initData() {
    publicDBManager_ = IMPublicDatabaseManageObject::create();
    openUdid_ = fd::DeviceIdentifier::value();
    p_timeReset();
    if (auto logs = logsProxyOf(publicDBManager_)) {
        auto lines = logs->checkLogs();
        // This replaces the array, so it must run before the first event is queued. The stored
        // lines then precede new ones.
        queue_.sync([&] { catchLogArray_ = std::move(lines); });
    }
    if (gFirstInstall.exchange(false)) logWithDictionary("tjob_installed", {{"fromid", "99"}});
}

// Taken on the calling thread before the work is queued, so an event keeps the user it was logged
// under even if the account changes before the queue gets to it. Without a user id, uid stays
// empty.
IMReport::Snapshot IMReport::userSnapshot() {
    IMMemMgr& user = IMMemMgr::sharedInstance();
    Snapshot snapshot;
    if (auto uid = user.uid.get()) snapshot.uid = std::to_string(*uid);
    snapshot.industryId = static_cast<int>(user.userSelectedIndustryId);
    snapshot.isVip = user.isVip() ? 1 : 0;
    return snapshot;
}

void IMReport::logWithDictionary(const std::string& name, const fd::Value& fields) {
    if (IMUtility::stringIsNull(name)) return;
    Snapshot user = userSnapshot();
    std::weak_ptr<IMReport> weak = weak_from_this();
    queue_.async([weak, name, fields, user] {
        if (auto self = weak.lock())
            self->p_catchReportDictionaryWithCommitImmediate(self->p_logReportWithParams(name, fields, user), false);
    });
}

// Logs an event of its own, so there is at least one line to send, and asks for an upload without
// waiting for catchSize_ lines. If a batch is already in flight, the lines wait for a later
// trigger.
void IMReport::submitLog() {
    Snapshot user = userSnapshot();
    std::weak_ptr<IMReport> weak = weak_from_this();
    queue_.async([weak, user] {
        if (auto self = weak.lock())
            self->p_catchReportDictionaryWithCommitImmediate(self->p_logReportWithParams("submit_log", nullptr, user), true);
    });
}

fd::Value IMReport::p_logReportWithParams(const std::string& name, const fd::Value& fields, const Snapshot& user) {
    fd::Device& device = fd::Device::current();
    fd::Value record = fd::Value::object();
    record["k"] = name;
    record["t"] = "jobios";
    record["v"] = IMVersionManager::shareInstance().nativeVersion();
    record["uid"] = user.uid;
    record["model"] = IMUtility::getMobileModelCode();
    record["os"] = device.systemName();
    record["fpv"] = device.systemVersion();
    record["mac"] = openUdid_;
    // Milliseconds, so a clock at 12.5 seconds gives 12500. The token is also the logtime key of
    // the stored row.
    record["token"] = static_cast<int64_t>(fd::clock().now() * 1000.0);
    record["industryid"] = user.industryId;
    record["isvip"] = user.isVip;
    // The event's own fields come last and so override a standard field of the same name. Null
    // values are left out, and submitLog's nullptr adds nothing.
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.value().is_null()) continue;
            record[it.key()] = it.value();
        }
    }
    return record;
}

void IMReport::p_catchReportDictionaryWithCommitImmediate(fd::Value record, bool commitImmediate) {
    // Restarting the timer with each event makes it fire only after catchTime_ seconds without
    // one.
    p_timeReset();
    auto logs = logsProxyOf(publicDBManager_);
    // Two events in one millisecond both keep a row: the later takes the next free one.
    if (logs && record["token"].is_number_integer())
        record["token"] = logs->nextFreeLogTime(record["token"].get<int64_t>());
    // The token must be final before formatting, because uploadSucceeded reads it back from the
    // line to find the row. If 12500 was taken, both line and row carry 12501.
    std::string line = p_formatReportItem(record);
    catchLogArray_.push_back(line);
    if (logs) logs->addLogWithTime(line, record["token"]);
    // With the initial catchSize_ of 1, each event tries an upload; the server can raise the
    // number in its reply.
    if (static_cast<int>(catchLogArray_.size()) >= catchSize_ || commitImmediate) p_uploadReport();
}

// A record with k "a&b" and uid 7 yields the pairs "k=a%26b" and "uid=7", joined by "&". An empty
// record yields an empty line.
std::string IMReport::p_formatReportItem(const fd::Value& record) {
    std::string line;
    // Names and values are percent-encoded one by one, so "&" or "=" in a value cannot add a field.
    const auto& allowed = fd::PercentEscape::unreserved();
    for (auto it = record.begin(); it != record.end(); ++it)
        line += fd::PercentEscape::encode(it.key(), allowed) + "=" + fd::PercentEscape::encode(textOf(it.value()), allowed) + "&";
    if (!line.empty()) line.pop_back();
    return line;
}

// Values come back as text whatever type they had, so an isvip of 1 returns as "1". For a repeated
// name the last value wins.
fd::Value IMReport::p_revertFormatReportItem(const std::string& line) {
    fd::Value record = fd::Value::object();
    size_t start = 0;
    // The last part ends at line.size(), which puts start one past it and ends the loop. An empty
    // line gives one empty part, which is skipped.
    while (start <= line.size()) {
        size_t end = line.find('&', start);
        if (end == std::string::npos) end = line.size();
        std::string part = line.substr(start, end - start);
        size_t eq = part.find('=');
        // Only parts of exactly two pieces count.
        if (eq != std::string::npos && part.find('=', eq + 1) == std::string::npos)
            record[fd::PercentEscape::decodeLenient(part.substr(0, eq))] = fd::PercentEscape::decodeLenient(part.substr(eq + 1));
        start = end + 1;
    }
    return record;
}

std::optional<std::string> IMReport::p_compress(const std::string& text) {
    // compressBound is the worst-case size, so the buffer suffices even for text that does not
    // shrink. compress then stores the real length in size, and the resize trims to it.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size())) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Runs on queue_, which makes testing and setting isUploading_ one step. Only one batch is in
// flight at a time, because sendArray_ holds just one.
void IMReport::p_uploadReport() {
    if (isUploading_) {
        FD_LOG("%s", "正在上传，稍后再处理！");
        return;
    }
    if (catchLogArray_.empty()) {
        FD_LOG("%s", "无数据，不上传！");
        return;
    }
    isUploading_ = true;
    // The batch is kept until its outcome is known; events logged meanwhile collect in the emptied
    // catchLogArray_.
    sendArray_ = catchLogArray_;
    catchLogArray_.clear();

    std::string text;
    // Percent-encoding turns a line break inside a value into "%0A", so a newline in the batch
    // separates lines and nothing else.
    for (const auto& line : sendArray_) text += line + "\n";
    auto body = p_compress(text);
    if (!body) {
        // Nothing worth sending: keep the lines for the next attempt.
        FD_LOG("%s", "compress Error!");
        // Called directly because this already runs on queue_; it also clears isUploading_,
        // without which no later upload could start.
        uploadFailed();
        return;
    }

    // The client reads the user state, which lives on the main thread: it is made and sent there.
    std::weak_ptr<IMReport> weak = weak_from_this();
    fd::dispatchMain([weak, batch = std::move(*body)] {
        if (auto self = weak.lock()) self->p_sendBatch(batch);
    });
}

void IMReport::p_sendBatch(const std::string& batch) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + kUploadPath);
    client->setHttpRequestHeader({{"Content-Type", "binary/octet-stream"}, {"Cache-Control", "no-cache"}});
    client->httpRequestBody = batch;
    client->setTimeoutInterval(60);
    client->setDataType(KdHTTPClient::kData);
    std::weak_ptr<IMReport> weak = weak_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (auto self = weak.lock()) {
                // Copied because the reply is only a reference, while the queued block runs later.
                // Both outcomes go back to queue_, where the arrays and the flag may be touched.
                std::string data = reply.data;
                self->queue_.async([weak, data] {
                    if (auto strong = weak.lock()) strong->uploadSucceeded(data);
                });
            }
        },
        [weak](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            FD_LOG("report upload failed: %s %lld", error.domain.c_str(), static_cast<long long>(error.code));
            if (auto self = weak.lock()) {
                self->queue_.async([weak] {
                    if (auto strong = weak.lock()) strong->uploadFailed();
                });
            }
        });
}

// Reaching this point counts as delivery: a reply that is not a JSON object changes no settings,
// but the batch is still removed.
void IMReport::uploadSucceeded(const std::string& reply) {
    if (auto tuning = fd::parseJson(reply); tuning && tuning->is_object()) {
        // Range-checked before narrowing: a value past int (2147483648 and up) would wrap to a
        // period below a second, and below 1 it would fire more than once a second.
        auto positive = [&](const char* key) -> std::optional<int> {
            if (!tuning->contains(key)) return std::nullopt;
            const fd::Value& value = tuning->at(key);
            if (!value.is_number() && !value.is_string()) return std::nullopt;
            const double number = ValueReading::doubleValue(value);
            // Written as a negated range so that NaN is refused too. 30.9 becomes 30, while 0.5 is
            // refused and the current setting stays.
            if (!(number >= 1 && number < 2147483648.0)) return std::nullopt;
            return static_cast<int>(number);
        };
        if (auto size = positive("internum")) catchSize_ = *size;
        if (auto time = positive("intertime")) catchTime_ = *time;
    }
    // Exactly the rows of this batch go; lines logged meanwhile stay.
    std::vector<fd::Value> times;
    for (const auto& line : sendArray_) {
        fd::Value record = p_revertFormatReportItem(line);
        if (!record.contains("token")) continue;
        const std::string token = record["token"].get<std::string>();
        char* end = nullptr;
        long long number = std::strtoll(token.c_str(), &end, 10);
        // The parsed token is text, so it is turned back into the integer stored as the key:
        // "12500" becomes 12500. A token that is not wholly a number, such as "12x", is matched as
        // text.
        times.push_back(end && *end == '\0' && !token.empty() ? fd::Value(number) : fd::Value(token));
    }
    auto manager = IMPublicDatabaseManageObject::create();
    if (auto logs = logsProxyOf(manager)) logs->deleteLogsWithTimes(times);
    sendArray_.clear();
    isUploading_ = false;
    // Restarts the timer so that a new catchTime_ takes effect now.
    p_timeReset();
}

// Failed lines go behind those logged meanwhile: with c waiting and a, b in flight, the result is
// c, a, b. Their table rows were not deleted, so they also survive a restart, and the repeating
// timer brings the next attempt.
void IMReport::uploadFailed() {
    catchLogArray_.insert(catchLogArray_.end(), sendArray_.begin(), sendArray_.end());
    sendArray_.clear();
    isUploading_ = false;
}

void IMReport::p_timeReset() {
    // Needed because the first call comes from the creating thread and later ones from queue_.
    std::lock_guard lock(timerMutex_);
    if (reportTimer_) reportTimer_->invalidate();
    std::weak_ptr<IMReport> weak = weak_from_this();
    int period = catchTime_;
    reportTimer_ = fd::Timer::scheduled(period, true, [weak](fd::Timer&) {
        if (auto self = weak.lock()) {
            // The timer callback touches no state itself; it passes the upload to queue_, where
            // the arrays belong.
            self->queue_.async([weak] {
                if (auto strong = weak.lock()) strong->p_uploadReport();
            });
        }
    });
}

int IMReport::catchSize() {
    int value = 0;
    queue_.sync([&] { value = catchSize_; });
    return value;
}

int IMReport::catchTime() {
    int value = 0;
    queue_.sync([&] { value = catchTime_; });
    return value;
}

bool IMReport::isUploading() {
    bool value = false;
    queue_.sync([&] { value = isUploading_; });
    return value;
}

std::vector<std::string> IMReport::catchLogArray() {
    std::vector<std::string> value;
    queue_.sync([&] { value = catchLogArray_; });
    return value;
}

std::vector<std::string> IMReport::pendingLines() {
    std::vector<std::string> value;
    // Both arrays are read in one task, so a line moving between them is neither missed nor
    // counted twice.
    queue_.sync([&] {
        value = sendArray_;
        value.insert(value.end(), catchLogArray_.begin(), catchLogArray_.end());
    });
    return value;
}

void IMReport::waitForQueue() {
    // The empty task runs after those queued before it. An upload's main-thread and network steps
    // are not waited for.
    queue_.sync([] {});
}
