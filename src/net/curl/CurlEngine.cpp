// The HTTP module: HttpTransport's engine, libcurl's multi interface on a thread of its own.
#include "net/HttpModule.h"

#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// State the worker owns while curl runs the request.
struct WorkerTask {
    // Must stay unchanged once configure has run: curl is given a pointer to the body's bytes, not
    // a copy.
    HttpEngineRequest request;
    HttpEngineListener* listener = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* connectList = nullptr;
    curl_mime* mime = nullptr;
    HttpEngineReply reply;
    bool bodyTooLarge = false;
    std::string refused;  // a redirect's address not allowed: the transfer was stopped for it
    // The figures last given to the listener; onProgress compares new ones with them to drop
    // repeats.
    curl_off_t lastUpload = -1, lastUploadTotal = -1, lastDownload = -1, lastDownloadTotal = -1;
};

// Groups curl's result codes into the engine's failures; a code not listed becomes Other. finish
// asks here only after ruling out the engine's own reasons for stopping, which curl reports as a
// plain write error.
HttpEngineFailure failureForCurl(CURLcode code) {
    using F = HttpEngineFailure;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return F::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return F::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return F::CannotConnect;
    case CURLE_URL_MALFORMAT: return F::BadURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return F::UnsupportedURL;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return F::Untrusted;
    case CURLE_SSL_CONNECT_ERROR: return F::SecureConnectionFailed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return F::ConnectionLost;
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY: return F::CannotDecode;
    default: return F::Other;
    }
}

// The lower-case host of an address as libcurl reads it, `relative` resolved against `base`
// when given; empty when it has none.
std::string hostOf(const std::string& base, const std::string& relative) {
    CURLU* url = curl_url();
    std::string host;
    bool read = curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
    if (read && !relative.empty()) read = curl_url_set(url, CURLUPART_URL, relative.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (read && curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        curl_free(part);
    }
    char* user = nullptr;
    // An address with a user part is not looked through.
    if (read && curl_url_get(url, CURLUPART_USER, &user, 0) == CURLUE_OK && user) {
        host.clear();
        curl_free(user);
    }
    curl_url_cleanup(url);
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    // An IPv6 host comes in brackets; [::1] becomes ::1, the form allowedHosts has to use.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

bool allowed(const HttpEngineRequest& request, const std::string& host) {
    if (!request.limitHosts) return true;
    // Matches whole names exactly and without the port: an entry a.example does not cover
    // b.a.example. Entries have to be lower case, as hostOf returns them.
    return !host.empty() &&
           std::find(request.allowedHosts.begin(), request.allowedHosts.end(), host) != request.allowedHosts.end();
}

// The address a redirect leads to, read from its Location field: absolute, resolved against `base`.
std::string resolved(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    std::string out = location;
    char* full = nullptr;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &full, 0) == CURLUE_OK && full) {
        out = full;
        curl_free(full);
    }
    curl_url_cleanup(url);
    return out;
}

// Called on the worker for each header line; data has no terminating zero. Returning a count other
// than length makes curl stop the transfer, so lines of no interest, such as the blank one that
// ends a head, still return length.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<WorkerTask*>(user);
    size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new head (after a redirect or an interim reply) replaces the earlier one.
        task->reply.headers.clear();
        size_t space = line.find(' ');
        // "HTTP/1.1 302 Found" gives 302: atoi starts after the first space and stops at the next.
        task->reply.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return length;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return length;
    std::string value = line.substr(colon + 1);
    size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    const std::string name = line.substr(0, colon);
    // A redirect the engine would follow to a host not allowed ends the transfer here, before
    // the next address is looked up.
    const int status = task->reply.statusCode;
    if (task->request.limitHosts && task->request.followRedirects && status >= 300 && status < 400 &&
        name.size() == 8 && strcasecmp(name.c_str(), "Location") == 0) {
        char* current = nullptr;
        // After an earlier redirect the current address differs from request.url, and a relative
        // Location resolves against the current one.
        curl_easy_getinfo(task->easy, CURLINFO_EFFECTIVE_URL, &current);
        const std::string base = current ? current : task->request.url;
        if (!allowed(task->request, hostOf(base, value))) {
            task->refused = resolved(base, value);
            return 0;  // curl ends the transfer with a write error
        }
    }
    task->reply.headers.emplace_back(name, std::move(value));
    return length;
}

// The limit is tested by subtraction, so no sum can overflow, and body never grows past maxBody,
// so the difference cannot wrap. With maxBody 100 and 90 bytes held, 10 more fit and 11 stop the
// transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<WorkerTask*>(user);
    // Counted after content decoding, so a small compressed reply cannot unpack past it.
    if (size * count > task->request.maxBody - task->reply.body.size()) {
        task->bodyTooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    task->reply.body.append(data, size * count);
    return size * count;
}

// curl calls this often, also when nothing has moved, so only changed figures go on to the
// listener. Returning 0 lets the transfer continue.
int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* task = static_cast<WorkerTask*>(user);
    bool sends = !task->request.body.empty() || !task->request.parts.empty();
    if (sends && (ulNow != task->lastUpload || ulTotal != task->lastUploadTotal) && ulNow > 0) {
        task->lastUpload = ulNow;
        task->lastUploadTotal = ulTotal;
        task->listener->progress(task->request.id, true, ulNow, ulTotal);
    }
    if ((dlNow != task->lastDownload || dlTotal != task->lastDownloadTotal) && dlNow > 0) {
        task->lastDownload = dlNow;
        task->lastDownloadTotal = dlTotal;
        task->listener->progress(task->request.id, false, dlNow, dlTotal);
    }
    return 0;
}

void configure(WorkerTask& task) {
    CURL* easy = curl_easy_init();
    task.easy = easy;
    const HttpEngineRequest& request = task.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // run gets the task back from a finished handle through this pointer, and the callbacks use
    // the same address, so the task must not move in memory before release.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &task);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a setting of their own: one that leads to ftp, for example, fails instead of
    // being fetched.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Hosts reached at an address of their own go there directly, like the local ones.
    std::string direct = "localhost,127.0.0.1";
    for (const auto& entry : request.connectTo) {
        task.connectList = curl_slist_append(task.connectList, entry.c_str());
        // The name ends at the first colon: a.example:443:b.example:8443 adds a.example.
        direct += "," + entry.substr(0, entry.find(':'));
    }
    if (task.connectList) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, task.connectList);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, direct.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &task);
    // A declared length above the limit is refused before any of the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBody));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &task);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &task);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = request.method;
    bool hasBody = !request.body.empty();
    if (!request.parts.empty()) {
        task.mime = curl_mime_init(easy);
        for (const auto& part : request.parts) {
            curl_mimepart* field = curl_mime_addpart(task.mime);
            curl_mime_name(field, part.name.c_str());
            curl_mime_data(field, part.data.data(), part.data.size());
            if (!part.fileName.empty()) curl_mime_filename(field, part.fileName.c_str());
            if (!part.contentType.empty()) curl_mime_type(field, part.contentType.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, task.mime);
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET" && !hasBody) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // A body under another method, such as PUT, uses curl's POST sending and then has the
        // method word replaced; a DELETE without a body skips this and only gets its word.
        if (method == "POST" || hasBody) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes; curl would otherwise measure it
            // as a C string.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // "Name;" is how libcurl sends a field with an empty value ("Name:" would drop the field).
    for (const auto& [name, value] : request.headers)
        task.headerList = curl_slist_append(task.headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    // No interim "100 Continue" round trip before bodies.
    task.headerList = curl_slist_append(task.headerList, "Expect:");
    // curl keeps the list by pointer, so it is stored in the task and freed only in release.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, task.headerList);
}

// Other threads only queue commands and wake the worker; the worker alone touches the easy handles
// and active_, and it calls the listener from its own thread. A listener call must therefore not
// destroy the engine: the destructor would join the thread it runs on.
class CurlEngine final : public HttpEngine {
public:
    explicit CurlEngine(HttpEngineListener& listener) : listener_(listener) {
        multi_ = curl_multi_init();
        // Started in the body, not in the initializer list: run uses members declared after
        // worker_, which must exist first.
        worker_ = std::thread([this] { run(); });
    }

    ~CurlEngine() override {
        stopping_ = true;
        curl_multi_wakeup(multi_);
        if (worker_.joinable()) worker_.join();
        // Only after the join, since run releases the remaining easy handles from multi_ as it
        // ends.
        curl_multi_cleanup(multi_);
    }

    void add(HttpEngineRequest request) override {
        auto task = std::make_unique<WorkerTask>();
        task->request = std::move(request);
        task->listener = &listener_;
        {
            std::lock_guard lock(commandMutex_);
            toAdd_.push_back(std::move(task));
        }
        // A wakeup sent while the worker is busy makes its next poll return at once, so the
        // command does not wait out the poll.
        curl_multi_wakeup(multi_);
    }

    // The listener is not told of a request removed while active; run ignores an id that is
    // unknown or already finished.
    void remove(uint64_t id) override {
        {
            std::lock_guard lock(commandMutex_);
            toRemove_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    // The order matters: the easy handle leaves the multi handle, is then destroyed, and only
    // after that go the lists and the form it points to. The free functions accept null, so unused
    // ones need no test.
    void release(WorkerTask& task) {
        curl_multi_remove_handle(multi_, task.easy);
        curl_easy_cleanup(task.easy);
        curl_slist_free_all(task.headerList);
        curl_slist_free_all(task.connectList);
        task.connectList = nullptr;
        curl_mime_free(task.mime);
        task.mime = nullptr;
        task.easy = nullptr;
        task.headerList = nullptr;
    }

    // refused and bodyTooLarge are tested before the code is translated, since both arrive as the
    // same write error and would become Other. A declared length over the limit comes as
    // CURLE_FILESIZE_EXCEEDED, with bodyTooLarge still false.
    void finish(WorkerTask& task, CURLcode code) {
        const uint64_t id = task.request.id;
        if (code == CURLE_OK) {
            char* effective = nullptr;
            curl_easy_getinfo(task.easy, CURLINFO_EFFECTIVE_URL, &effective);
            task.reply.url = effective ? effective : task.request.url;
            listener_.finished(id, std::move(task.reply));
        } else if (!task.refused.empty()) {
            listener_.failed(id, HttpEngineFailure::Refused, task.refused);
        } else if (task.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            listener_.failed(id, HttpEngineFailure::TooLarge,
                             "the reply body is larger than " + std::to_string(task.request.maxBody) + " bytes");
        } else {
            listener_.failed(id, failureForCurl(code), curl_easy_strerror(code));
        }
    }

    void run() {
        while (!stopping_.load()) {
            {
                std::lock_guard lock(commandMutex_);
                // Additions go before removals, so a request added and removed between two rounds
                // is found in active_ and released; the other way round its removal would be
                // dropped and the transfer would run.
                while (!toAdd_.empty()) {
                    auto task = std::move(toAdd_.front());
                    toAdd_.pop_front();
                    // The first address is checked as curl reads it, before anything is looked up.
                    if (!allowed(task->request, hostOf(task->request.url, ""))) {
                        listener_.failed(task->request.id, HttpEngineFailure::Refused, task->request.url);
                        continue;
                    }
                    configure(*task);
                    curl_multi_add_handle(multi_, task->easy);
                    const uint64_t id = task->request.id;
                    active_[id] = std::move(task);
                }
                for (uint64_t id : toRemove_) {
                    auto it = active_.find(id);
                    if (it == active_.end()) continue;
                    release(*it->second);
                    active_.erase(it);
                }
                toRemove_.clear();
            }
            int stillRunning = 0;
            // Runs the callbacks above on this thread without holding commandMutex_, so add and
            // remove need not wait for a transfer.
            curl_multi_perform(multi_, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                WorkerTask* task = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&task));
                if (!task) continue;
                // The message is used before release, because taking the handle out of the multi
                // handle invalidates it.
                finish(*task, message->data.result);
                // Copied, because erase destroys the task that holds the id.
                const uint64_t id = task->request.id;
                release(*task);
                active_.erase(id);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Requests still running at the stop are released without a call to the listener.
        for (auto& [id, task] : active_) release(*task);
        active_.clear();
    }

    HttpEngineListener& listener_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex commandMutex_;
    std::deque<std::unique_ptr<WorkerTask>> toAdd_;
    std::vector<uint64_t> toRemove_;
    std::unordered_map<uint64_t, std::unique_ptr<WorkerTask>> active_;  // worker thread only
};

class CurlModule final : public HttpModule {
public:
    std::unique_ptr<HttpEngine> start(HttpEngineListener& listener) override {
        static std::once_flag once;
        // libcurl's global state is set up once, before the first engine makes a handle.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        return std::make_unique<CurlEngine>(listener);
    }
};

}  // namespace

// Returns null for an abi other than kAbi, so a caller with another interface gets no object to
// call. The cast to HttpModule* fixes what the void* points to, since the caller has to turn it
// back into that same type. The module is static, so the caller must not delete it.
extern "C" __attribute__((visibility("default"))) void* tessel_module_entry(int abi) {
    static CurlModule module;
    return abi == HttpModule::kAbi ? static_cast<HttpModule*>(&module) : nullptr;
}
