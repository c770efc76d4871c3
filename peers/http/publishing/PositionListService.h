#pragma once

#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class BusinessPosts;

// The employer's posted positions on the local web API ("respData" envelope, acting user from
// the ticket): GET "/doduzor/forwarding/getjoblist" (pages "p" of "ps" records, narrowed by
// "jobtype", "jobstate" and "jobclass" when sent; "jobstate" 1 means every position on show),
// GET "/doduzor/forwarding/jobselecttype" (the state choices), POST "/doduzor/dooptimized"
// ("type" 0 or 1 refreshes the positions on show among "ids", 2 makes them premium; "result"
// the ids done), POST "/doduzor/forwarding/cancelpromotion", "/close", "/positionrecover" and
// "/updateappleytime" (each on "infoid"), and a small page per position ("/doduzor/jobpage"
// with "infoid"). Every user (or those setSampled names) starts with a list of one position of every state (the demo
// vacancy 30001 first), each with the place it was published with; a vacancy published later
// goes first. Thread-safe.
class PositionListService {
public:
    static constexpr const char* kListPath = "/doduzor/forwarding/getjoblist";
    static constexpr const char* kTypePath = "/doduzor/forwarding/jobselecttype";
    static constexpr const char* kOptimizePath = "/doduzor/dooptimized";
    static constexpr const char* kCancelPromotionPath = "/doduzor/forwarding/cancelpromotion";
    static constexpr const char* kClosePath = "/doduzor/forwarding/close";
    static constexpr const char* kRecoverPath = "/doduzor/forwarding/positionrecover";
    static constexpr const char* kApplyTimePath = "/doduzor/forwarding/updateappleytime";
    static constexpr const char* kPagePath = "/doduzor/jobpage";

    // `pageBase`: the base of the positions' "joburl" (this peer's own address).
    explicit PositionListService(std::string pageBase = "");
    ~PositionListService();
    PositionListService(const PositionListService&) = delete;
    PositionListService& operator=(const PositionListService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the positions in `store`, a row each in a table of their own (a change writes the
    // rows it changes; a page reads its rows); the lists kept in earlier starts take the place of
    // the starting lists (an earlier version's one record per user moves into rows once).
    void keepIn(std::shared_ptr<PeerStore> store);
    // Which users start with the starting list (every user unless set); the others start with none.
    void setSampled(std::function<bool(uint64_t user)> sampled);
    // When the home was first started: the starting lists are dated that day (today's unless set).
    void setFirstStart(int64_t ms);
    // The post records whose "bizstate" the positions show (for the posts they hold one of).
    void setBusinessPosts(std::shared_ptr<BusinessPosts> posts);

    // A vacancy the user just published: on show, dated today, first in the user's list, with
    // the place, welfare and experience ("years") fields it was published with (`place`, an
    // object), listed in its district ("workplace").
    void addPublished(uint64_t uid, const std::string& jobid, const std::string& title, const std::string& sal,
                      const nlohmann::ordered_json& place);
    // A listed vacancy modified: its title and salary as they are now, and the fields of `place`
    // as addPublished takes them (nothing when not listed).
    void updatePublished(uint64_t uid, const std::string& jobid, const std::string& title, const std::string& sal,
                         const nlohmann::ordered_json& place);
    // The changes addPublished and updatePublished make, for the caller to keep in one
    // transaction with its own (the store it keeps in is this one's).
    std::vector<PeerStore::Change> publishedChanges(uint64_t uid, const std::string& jobid, const std::string& title,
                                                    const std::string& sal, const nlohmann::ordered_json& place) const;
    std::vector<PeerStore::Change> modifiedChanges(uint64_t uid, const std::string& jobid, const std::string& title,
                                                   const std::string& sal, const nlohmann::ordered_json& place) const;
    // Replaces a user's positions with a JSON array text of position records.
    void setPositions(uint64_t uid, const std::string& arrayJson);
    // A user's positions as a JSON array text (the starting list until set).
    std::string positions(uint64_t uid) const;
    // One of a user's positions as a JSON object text; empty when the user has none of that id.
    std::string position(uint64_t uid, const std::string& jobid) const;
    // Whether the user has any position.
    bool hasPositions(uint64_t uid) const;
    // A page of the user's positions on show, newest first, as a JSON array text.
    std::string shownPage(uint64_t uid, int64_t first, int64_t size) const;
    // A position of that id, whoever's (the starting list's when no kept row has it), as a JSON
    // object text; empty when there is none.
    std::string heldPosition(int64_t jobid) const;
    // Whether some user's positions hold this one.
    bool holds(int64_t jobid) const;
    // Whether this user's positions hold the post of that id (its decimal text).
    bool holdsFor(uint64_t uid, const std::string& jobid) const;
    // The state choices' JSON array text ({"selectid", "selectname"}); a "不限" record first
    // unless set otherwise.
    void setStateChoices(const std::string& arrayJson);
    // Refreshes (type 0 or 1) or makes premium (type 2) those of `ids` that are the user's and on
    // show; gives the ids done, in the order asked.
    std::vector<int64_t> optimize(uint64_t uid, int type, const std::vector<int64_t>& ids);

    // The starting list: 30001 on show with unread applications, 30002 premium with top
    // placement, 30003 under review, 30004 refused (to change), 30005 refused and deleted,
    // 30006 closed, 30007 part-time on show; each dated `day` ("yyyy-mm-dd"; empty: today).
    static std::string samplePositions(const std::string& pageBase, const std::string& day = "");
    // `count` positions on show, ids from 40001, every tenth premium.
    static std::string manyPositions(int count, const std::string& pageBase);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
