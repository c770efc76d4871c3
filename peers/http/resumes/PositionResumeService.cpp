/*
 * Serves the resumes sent to a position, a page at a time, from JSON arrays kept per position id
 * under one mutex. A request needs a ticket user, then goes to the optional otherLists hook, and
 * only when that gives no reply is the position's own list cut to the page asked for. The
 * constructor fills one demo position with generated resumes.
 */
#include "peers/http/resumes/PositionResumeService.h"

#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

struct PositionResumeService::State {
    std::mutex mutex;
    std::map<int64_t, Json> positions;
    std::function<std::optional<HttpReply>(const HttpExchange&)> otherLists;
    std::shared_ptr<ResumePages> pages;
};

PositionResumeService::PositionResumeService() : state_(std::make_shared<State>()) {
    Json demo = Json::parse(sampleResumes(45, kDemoPositionName, kDemoPosition));
    // Index 3 is the fourth resume, id 7004, since the generator counts from 1.
    demo[3]["isdel"] = 1;
    state_->positions[kDemoPosition] = demo;
}

PositionResumeService::~PositionResumeService() = default;

std::string PositionResumeService::sampleResumes(int count) { return sampleResumes(count, "", 0); }

// The entries depend only on their number, so two calls with the same arguments give the same
// text. An empty jobName rotates through the five positions, and position 0 leaves "applyjobid"
// out.
std::string PositionResumeService::sampleResumes(int count, const std::string& jobName, int64_t position) {
    static const char* const kPositions[] = {"服务员", "收银员", "厨师", "前台接待", "销售代表"};
    static const char* const kEducation[] = {"高中", "大专", "本科"};
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        char phone[16];
        // Gives 11 digits, 13810000001 for the first resume, which fits the buffer with its
        // terminator.
        std::snprintf(phone, sizeof phone, "138%08d", 10000000 + i);
        list.push_back(Json{{"id", 7000 + i},
                            {"resumeid", 9000 + i},
                            {"ruserid", 40000000 + i},
                            {"name", "求职者" + std::to_string(i)},
                            {"sex", i % 2},
                            {"age", 20 + i % 15},
                            {"educational", kEducation[i % 3]},
                            {"business", "餐饮"},
                            {"applyposition", jobName.empty() ? std::string(kPositions[i % 5]) : jobName},
                            {"senddate", "2026-12-0" + std::to_string(1 + i % 9)},
                            {"phone", phone},
                            {"isread", i % 3 == 0 ? 1 : 0},
                            {"type", 1}});
        if (position != 0) list.back()["applyjobid"] = std::to_string(position);
    }
    return list.dump();
}

void PositionResumeService::setFirstStart(int64_t firstStart) {
    const std::string day = localDateOf(firstStart);
    std::lock_guard lock(state_->mutex);
    // Redates whatever list the demo position holds now, so one given earlier through setResumes
    // is changed too.
    for (auto& resume : state_->positions[kDemoPosition])
        if (resume.contains("senddate")) resume["senddate"] = day;
}

void PositionResumeService::setResumes(int64_t position, const std::string& arrayJson) {
    std::lock_guard lock(state_->mutex);
    // Text that is not JSON throws here before the assignment, and the earlier list stays.
    state_->positions[position] = Json::parse(arrayJson);
}

void PositionResumeService::setResumePages(std::shared_ptr<ResumePages> pages) {
    std::lock_guard lock(state_->mutex);
    state_->pages = std::move(pages);
}

void PositionResumeService::setOtherLists(std::function<std::optional<HttpReply>(const HttpExchange&)> lists) {
    std::lock_guard lock(state_->mutex);
    state_->otherLists = std::move(lists);
}

void PositionResumeService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kPath, [s](const HttpExchange& request) {
        if (!request.ticketUser()) return textEnvelope(-100, "请先登录");
        // The hook is copied under the lock and called without it, so it may call back into this
        // service without a deadlock on the mutex.
        std::function<std::optional<HttpReply>(const HttpExchange&)> others;
        {
            std::lock_guard lock(s->mutex);
            others = s->otherLists;
        }
        if (others)
            if (auto reply = others(request)) return *reply;
        const int64_t pid = wholeNumberOf(request.queryValue("pid"), 0);
        const int64_t page = wholeNumberOf(request.queryValue("p"), 1);
        int64_t size = wholeNumberOf(request.queryValue("ps"), 20);
        if (size <= 0) size = 20;
        // With the page limit below, this keeps (page - 1) * size under a thousand million, far
        // from overflow.
        size = std::min<int64_t>(size, 1000);
        if (page < 1 || page > 1000000) return textEnvelope(-1, "页码错误");
        std::lock_guard lock(s->mutex);
        Json out = Json::array();
        auto found = s->positions.find(pid);
        if (found != s->positions.end()) {
            const int64_t total = static_cast<int64_t>(found->second.size());
            // Both ends are held to the list's length: with 45 resumes and a size of 20, page 3
            // gives indexes 40 to 44 and page 4 starts at 45, so it is empty. An unknown position
            // also answers an empty list, not an error.
            const int64_t first = std::min(total, (page - 1) * size);
            const int64_t last = std::min(total, first + size);
            for (int64_t i = first; i < last; ++i) {
                const Json& resume = found->second[static_cast<size_t>(i)];
                out.push_back(s->pages ? s->pages->withPage(resume) : resume);
            }
        }
        return textEnvelope(0, "", out);
    });
}

}  // namespace peer
