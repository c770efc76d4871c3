/*
 * Records the parameters of feedback requests and hands out copies of them, through one state
 * under a mutex.
 */
#include "peers/http/messages/FeedbackService.h"

#include <mutex>

namespace peer {

struct FeedbackService::State {
    mutable std::mutex mutex;
    std::vector<Submission> submissions;
};

FeedbackService::FeedbackService() : state_(std::make_shared<State>()) {}

void FeedbackService::install(HttpPeer& peer) {
    // The handler shares the state, so it works after the service object is gone.
    auto s = state_;
    peer.onHandler("GET", kPath, [s](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        // Past 1000 submissions the rest still get "ok" but are not kept.
        if (s->submissions.size() < 1000) s->submissions.push_back(request.queryPairs());
        return HttpReply::text("ok", "text/plain", 200);
    });
}

std::vector<FeedbackService::Submission> FeedbackService::submissions() const {
    std::lock_guard lock(state_->mutex);
    return state_->submissions;
}

}  // namespace peer
