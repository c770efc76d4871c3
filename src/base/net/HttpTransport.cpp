/*
 * Runs HTTP requests on one worker thread that drives a curl multi handle, and reports their
 * results on the main loop. A request is split in two halves joined by its id: a MainTask with
 * handlers and timer, and a WorkerTask with the curl handle and the reply being gathered. Starting
 * and cancelling queue commands under commandMutex and wake the worker, which applies them between
 * rounds of transfers. Endings are posted back to the main loop, where take removes the MainTask,
 * so the first ending to arrive calls its handler and later ones find nothing.
 */
#include "base/net/HttpTransport.h"

#include "foundation/MainQueue.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"

#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// State the main run loop owns for a request that has not ended yet.
struct MainTask {
    HttpTransport::Handlers handlers;
    std::shared_ptr<fd::Timer> timer;
    // Totals from the latest progress report, kept so that the next one can be turned into a step.
    int64_t uploadSoFar = 0;
    int64_t downloadSoFar = 0;
};

// State the worker owns while curl runs the request.
struct WorkerTask {
    HttpTransport::TaskId id = 0;
    // Must live as long as the transfer: curl is given a pointer into httpBody and does not copy
    // it.
    URLRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    URLResponse response;
    std::string body;
    size_t maxBody = 0;
    bool bodyTooLarge = false;
    // Last figures reported. curl calls onProgress often with unchanged numbers, and these let it
    // skip the repeats.
    curl_off_t lastUpload = -1, lastUploadTotal = -1, lastDownload = -1, lastDownloadTotal = -1;
    std::function<void(bool upload, int64_t soFar, int64_t expected)> reportProgress;
};

// Maps curl's result to the transport's own codes and causes. A result not listed here becomes
// kHttpErrorUnknown with the Network cause. Replies over the size limit do not come through here;
// finishOnWorker handles them first.
HttpError errorForCurl(CURLcode code, const char* detail) {
    std::string text = std::string(curl_easy_strerror(code)) + (detail && *detail ? std::string(": ") + detail : "");
    using C = HttpFailureCause;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpError::transport(kHttpErrorTimedOut, C::Timeout, text);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::transport(kHttpErrorCannotFindHost, C::Network, text);
    case CURLE_COULDNT_CONNECT: return HttpError::transport(kHttpErrorCannotConnectToHost, C::Network, text);
    case CURLE_URL_MALFORMAT: return HttpError::transport(kHttpErrorBadURL, C::Network, text);
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::transport(kHttpErrorUnsupportedURL, C::Network, text);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpError::transport(kHttpErrorServerCertificateUntrusted, C::Network, text);
    case CURLE_SSL_CONNECT_ERROR: return HttpError::transport(kHttpErrorSecureConnectionFailed, C::Network, text);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return HttpError::transport(kHttpErrorConnectionLost, C::Network, text);
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
        return HttpError::transport(kHttpErrorCannotDecodeContentData, C::UnreadableReply, text);
    default: return HttpError::transport(kHttpErrorUnknown, C::Network, text);
    }
}

}  // namespace

struct HttpTransport::Impl {
    // Main-side registry (any thread may add; only the main loop finishes).
    mutable std::mutex mutex;
    std::unordered_map<TaskId, std::shared_ptr<MainTask>> running;
    // Starts at 1, so the 0 that a new WorkerTask holds is not the first id given out.
    std::atomic<TaskId> nextId{1};
    std::string caFile;
    std::atomic<size_t> maxReplyBytes{HttpTransport::kDefaultMaxReplyBytes};

    // Worker side.
    std::mutex commandMutex;
    std::deque<std::unique_ptr<WorkerTask>> toAdd;
    // Ids may name tasks that have already ended; the worker skips those it does not find in
    // active.
    std::vector<TaskId> toRemove;
    std::thread worker;
    std::atomic<bool> stopping{false};
    CURLM* multi = nullptr;
    std::unordered_map<TaskId, std::unique_ptr<WorkerTask>> active;  // worker thread only

    // Runs on the main loop: ends a task once, whichever of reply, time-out and cancel comes first.
    std::shared_ptr<MainTask> take(TaskId id) {
        std::lock_guard lock(mutex);
        auto it = running.find(id);
        if (it == running.end()) return nullptr;
        auto task = it->second;
        running.erase(it);
        if (task->timer) task->timer->invalidate();
        return task;
    }

    void fail(TaskId id, const HttpError& error) {
        if (auto task = take(id)) {
            if (task->handlers.failure) task->handlers.failure(error);
        }
    }

    // Stops the transfer only and tells nobody; callers report the ending separately through fail.
    // The wake-up comes after the lock is released, so the worker does not wake just to wait for
    // it.
    void removeOnWorker(TaskId id) {
        {
            std::lock_guard lock(commandMutex);
            toRemove.push_back(id);
        }
        if (multi) curl_multi_wakeup(multi);
    }

    void progress(TaskId id, bool upload, int64_t soFar, int64_t expected) {
        fd::dispatchMain([this, id, upload, soFar, expected] {
            std::shared_ptr<MainTask> task;
            {
                std::lock_guard lock(mutex);
                auto it = running.find(id);
                // A report can still be queued when the task ends; it is dropped here, so no
                // progress handler starts after the ending.
                if (it == running.end()) return;
                task = it->second;
            }
            int64_t& last = upload ? task->uploadSoFar : task->downloadSoFar;
            // curl gives running totals, handlers also get the difference: totals of 100 and then
            // 250 give steps of 100 and 150.
            int64_t step = soFar - last;
            last = soFar;
            auto& handler = upload ? task->handlers.uploadProgress : task->handlers.downloadProgress;
            if (handler) handler(step, soFar, expected);
        });
    }

    // curl calls this once per header line. It must return the full length even for lines it
    // ignores, since any other count makes curl abort the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* task = static_cast<WorkerTask*>(user);
        size_t length = size * count;
        std::string line(data, length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            // A new head (after a redirect or an interim reply) replaces the earlier one.
            task->response.headers = HTTPHeaderFields();
            size_t space = line.find(' ');
            // For "HTTP/1.1 200 OK", atoi starts after the first space and stops at the next one,
            // giving 200.
            task->response.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
            return length;
        }
        size_t colon = line.find(':');
        // Also covers the blank line that ends the head.
        if (colon == std::string::npos) return length;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first);
        // A header sent more than once is joined into one value: "a" and then "b" become "a, b".
        if (auto existing = task->response.headers.value(name))
            task->response.headers.setValue(*existing + ", " + value, name);
        else
            task->response.headers.setValue(value, name);
        return length;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* task = static_cast<WorkerTask*>(user);
        // Counted after content decoding, so a small compressed reply cannot unpack past it.
        if (size * count > task->maxBody - task->body.size()) {
            // curl's write error alone would not say why; this flag lets finishOnWorker report the
            // size limit.
            task->bodyTooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        task->body.append(data, size * count);
        return size * count;
    }

    static int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* task = static_cast<WorkerTask*>(user);
        // Upload progress is reported only for requests that have a body or multipart parts to
        // send.
        bool sends = !task->request.httpBody.empty() || !task->request.multipartParts.empty();
        if (sends && (ulNow != task->lastUpload || ulTotal != task->lastUploadTotal) &&
            ulNow > 0) {
            task->lastUpload = ulNow;
            task->lastUploadTotal = ulTotal;
            task->reportProgress(true, ulNow, ulTotal);
        }
        if ((dlNow != task->lastDownload || dlTotal != task->lastDownloadTotal) && dlNow > 0) {
            task->lastDownload = dlNow;
            task->lastDownloadTotal = dlTotal;
            task->reportProgress(false, dlNow, dlTotal);
        }
        // Any non-zero result would make curl abort the transfer.
        return 0;
    }

    // Called on the worker with commandMutex held. The task's address goes to curl as callback
    // data, so the WorkerTask must stay at the same place in memory; moving its unique_ptr into
    // active keeps it there.
    void configure(WorkerTask& task) {
        CURL* easy = curl_easy_init();
        task.easy = easy;
        const URLRequest& request = task.request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &task);
        // Keeps curl from using signals for time-outs, which does not work well in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are limited to the same schemes, so one that leads to a file URL ends as an
        // unsupported protocol.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        std::string ca;
        {
            std::lock_guard lock(mutex);
            ca = caFile;
        }
        if (!ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Loopback hosts are reached directly even when the environment names a proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &task);
        // A declared length above the limit is refused before any of the body comes.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(task.maxBody));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &task);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &task);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        const std::string& method = request.httpMethod;
        bool hasBody = !request.httpBody.empty();
        // Multipart parts take precedence: when there are any, httpBody is not sent.
        if (!request.multipartParts.empty()) {
            task.mime = curl_mime_init(easy);
            for (const auto& part : request.multipartParts) {
                curl_mimepart* field = curl_mime_addpart(task.mime);
                curl_mime_name(field, part.name.c_str());
                // curl copies the part's bytes here, unlike CURLOPT_POSTFIELDS below.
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
            // A body makes curl use its POST machinery whatever the method is, and CUSTOMREQUEST
            // then changes only the word on the request line: a PUT with a body sets both. A
            // DELETE without a body sets only the word, on top of curl's default GET.
            if (method == "POST" || hasBody) {
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                // The size is given explicitly because the body may contain zero bytes, at which
                // curl would otherwise stop counting.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.httpBody.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.httpBody.data());
            }
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        for (const auto& [name, value] : request.headers.all())
            task.headerList = curl_slist_append(task.headerList, (name + ": " + value).c_str());
        // No interim "100 Continue" round trip before bodies.
        task.headerList = curl_slist_append(task.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, task.headerList);
    }

    // The handle must leave the multi handle before it is cleaned up, and the header list and
    // parts are freed only after the handle that refers to them is gone.
    void release(WorkerTask& task) {
        curl_multi_remove_handle(multi, task.easy);
        curl_easy_cleanup(task.easy);
        curl_slist_free_all(task.headerList);
        curl_mime_free(task.mime);
        task.mime = nullptr;
        task.easy = nullptr;
        task.headerList = nullptr;
    }

    // Must run before release, as it still asks the easy handle for the final URL. An HTTP error
    // status is no curl failure here: a 404 reaches the completion handler with its statusCode.
    void finishOnWorker(WorkerTask& task, CURLcode code) {
        TaskId id = task.id;
        if (code == CURLE_OK) {
            char* effective = nullptr;
            curl_easy_getinfo(task.easy, CURLINFO_EFFECTIVE_URL, &effective);
            task.response.url = effective ? effective : task.request.url;
            // Moved into shared pointers, so that copying the posted closure does not copy the
            // body.
            auto response = std::make_shared<URLResponse>(std::move(task.response));
            auto body = std::make_shared<std::string>(std::move(task.body));
            fd::dispatchMain([this, id, response, body] {
                if (auto main = take(id)) {
                    if (main->handlers.completion) main->handlers.completion(*response, *body);
                }
            });
        } else {
            HttpError error = task.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED
                                  ? HttpError::transport(kHttpErrorDataLengthExceedsMaximum, HttpFailureCause::UnreadableReply,
                                                         "the reply body is larger than " +
                                                             std::to_string(task.maxBody) + " bytes")
                                  : errorForCurl(code, nullptr);
            fd::dispatchMain([this, id, error] { fail(id, error); });
        }
    }

    void run() {
        while (!stopping.load()) {
            {
                // configure locks mutex while this lock is held, so the order is commandMutex
                // first, then mutex. Code that takes commandMutex while holding mutex could
                // deadlock with the worker.
                std::lock_guard lock(commandMutex);
                while (!toAdd.empty()) {
                    auto task = std::move(toAdd.front());
                    toAdd.pop_front();
                    configure(*task);
                    curl_multi_add_handle(multi, task->easy);
                    TaskId id = task->id;
                    active[id] = std::move(task);
                }
                // Removals come after additions, so a task started and cancelled before this round
                // is added and then dropped. In the opposite order its removal would find nothing
                // and the transfer would run on.
                for (TaskId id : toRemove) {
                    auto it = active.find(id);
                    if (it == active.end()) continue;
                    release(*it->second);
                    active.erase(it);
                }
                toRemove.clear();
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                WorkerTask* task = nullptr;
                // Gives back the WorkerTask pointer that configure stored with CURLOPT_PRIVATE.
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&task));
                if (!task) continue;
                // The code and the id are copied out because removing the handle in release
                // invalidates the message, and erasing from active destroys the task.
                CURLcode code = message->data.result;
                finishOnWorker(*task, code);
                TaskId id = task->id;
                release(*task);
                active.erase(id);
            }
            // Sleeps until a socket is ready, a wake-up comes or a second has passed. A wake-up
            // sent before the call makes it return at once, so a command queued during this round
            // does not wait out the second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers still active at shutdown are released without posting any ending.
        for (auto& [id, task] : active) release(*task);
        active.clear();
    }
};

HttpTransport& HttpTransport::shared() {
    static HttpTransport transport;
    return transport;
}

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {
    // The main loop is made first, so it outlives the worker that posts to it.
    fd::RunLoop::main();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (const char* ca = std::getenv("TESSEL_CA_FILE")) impl_->caFile = ca;
    // The multi handle and the CA path must be set before the thread starts, since run uses the
    // handle without checking it.
    impl_->multi = curl_multi_init();
    impl_->worker = std::thread([this] { impl_->run(); });
}

// The worker must be joined before the multi handle is cleaned up, because it uses the handle
// until its loop ends. Without the wake-up, the join could wait for the poll to time out.
HttpTransport::~HttpTransport() {
    impl_->stopping = true;
    curl_multi_wakeup(impl_->multi);
    if (impl_->worker.joinable()) impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

// Returns an id in every case; failures, even an unreachable network, arrive through the failure
// handler on the main loop.
HttpTransport::TaskId HttpTransport::start(const URLRequest& request, Handlers handlers) {
    TaskId id = impl_->nextId++;
    auto main = std::make_shared<MainTask>();
    main->handlers = std::move(handlers);
    {
        std::lock_guard lock(impl_->mutex);
        // Registered before the worker learns of the task, so that even the fastest reply finds
        // its handlers.
        impl_->running[id] = main;
    }
    Impl* impl = impl_.get();
    if (fd::Reachability::networkStatus() == fd::NetworkStatus::NotReachable) {
        HttpError error = HttpError::transport(kHttpErrorNotConnectedToInternet, HttpFailureCause::Network,
                                               "the network is not reachable");
        fd::dispatchMain([impl, id, error] { impl->fail(id, error); });
        return id;
    }
    double timeout = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    // Limits the whole request, counted from here and including redirects, with 60 seconds when
    // the request names no positive interval. The caller hears of the time-out first, and the
    // worker then drops the transfer.
    main->timer = fd::Timer::scheduled(timeout, false, [impl, id](fd::Timer&) {
        impl->fail(id, HttpError::transport(kHttpErrorTimedOut, HttpFailureCause::Timeout, "the request timed out"));
        impl->removeOnWorker(id);
    }, fd::TimerMode::Common);

    auto task = std::make_unique<WorkerTask>();
    task->id = id;
    task->request = request;
    // The worker's copy carries no user data, so nothing attached to the request is held or
    // destroyed by the worker thread through it.
    task->request.setUserData({});
    task->maxBody = impl_->maxReplyBytes.load();
    task->reportProgress = [impl, id](bool upload, int64_t soFar, int64_t expected) {
        impl->progress(id, upload, soFar, expected);
    };
    {
        std::lock_guard lock(impl_->commandMutex);
        impl_->toAdd.push_back(std::move(task));
    }
    curl_multi_wakeup(impl_->multi);
    return id;
}

// The ending still goes through the main loop, so a reply already queued there wins and the
// cancellation then does nothing. Otherwise the failure handler gets kHttpErrorCancelled. An
// unknown or finished id has no effect.
void HttpTransport::cancel(TaskId id) {
    Impl* impl = impl_.get();
    impl->removeOnWorker(id);
    fd::dispatchMain([impl, id] {
        impl->fail(id, HttpError::transport(kHttpErrorCancelled, HttpFailureCause::Cancelled, "cancelled"));
    });
}

// Stays true until the ending is handled on the main loop, even if the worker has already finished
// the transfer.
bool HttpTransport::isRunning(TaskId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running.count(id) != 0;
}

size_t HttpTransport::runningCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running.size();
}

// Read when the worker configures a task, so transfers already under way keep the earlier path.
void HttpTransport::setCAFile(std::string path) {
    std::lock_guard lock(impl_->mutex);
    impl_->caFile = std::move(path);
}

// Each task takes the limit when it is started; changing it does not affect requests already
// started.
void HttpTransport::setMaxReplyBytes(size_t bytes) { impl_->maxReplyBytes = bytes; }

size_t HttpTransport::maxReplyBytes() const { return impl_->maxReplyBytes.load(); }

std::string HttpTransport::caFile() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->caFile;
}
