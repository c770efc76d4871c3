#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMUserNoteModel;

// What a my-posts call answers: models, or texts (a short address, an error text), or the
// refresh price dictionary.
struct IMNoteListItem {
    std::shared_ptr<IMUserNoteModel> note;
    std::optional<std::string> text;
    fd::Value dictionary;
};
using IMNoteList = std::vector<IMNoteListItem>;

// The server calls of the user's own posts. Every call answers its block once, on the main loop.
class IMNormalNoteListProxy : public std::enable_shared_from_this<IMNormalNoteListProxy> {
public:
    using Block = std::function<void(const IMNoteList& list, bool ok)>;

    std::string uid, state, cateId, pageSize;
    fd::Value pageNum;

    void passUidStateCateIdPageNumPageSizeCallBack(const std::string& uid, const std::string& state,
                                                   const std::string& cateId, const fd::Value& pageNum,
                                                   const std::string& pageSize, Block block);
    void getNormalUserNoteList(Block block);
    void reFreshNoteWithBlock(int64_t postId, Block block);
    void deleteNoteWithBlock(int64_t postId, Block block);
    void getShortUrlWithUrlCallBack(const std::optional<std::string>& url, Block block);
    void obtainYesterdayVisitCountWithUidStartTimeBlock(const std::string& uid, int64_t startTime, Block block);
    void obtainNewMsgCountWithUidBlock(const std::string& uid, Block block);
    void obtainFreshTimesForFreeWithInfoIdCallBack(int64_t postId, Block block);

    // An array gives its first element, a dictionary itself, a text its JSON; else null.
    static fd::Value convertToDic(const fd::Value& data);
    // The models of a list reply; nullopt when it failed.
    static std::optional<IMNoteList> readListReply(const fd::Value& reply);
};

// Asks the server whether a post may be refreshed for free and what a refresh costs.
class IMPostOperate {
public:
    using Block = std::function<void(int64_t code, const std::string& message)>;
    void judgePostRefreshStateWithCallBack(const std::optional<std::string>& postId, Block block);
};
