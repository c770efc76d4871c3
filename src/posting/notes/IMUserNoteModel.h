#pragma once

#include "base/IMBaseObjectModel.h"
#include "storage/models/IMBusinessAccessDataModel.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>

// One of the user's own posts; also the record of the my-posts calls' other replies.
class IMUserNoteModel : public IMBaseObjectModel {
public:
    int64_t postid = 0;
    int64_t cateId = 0;
    std::string picUrl;  // several addresses joined by "|"
    std::string title;
    int64_t visCount = 0;
    std::string postUrl;
    bool vipPost = false;
    int64_t state = 0;
    std::string time;  // "MM-dd"
    int32_t cateID = 0;
    std::string cateName;
    std::string resultStr;
    std::string resonStr;
    int64_t newMsgCount = 0;
    int64_t yesterdayVisitCount = 0;
    std::string discountStr;
    int32_t discountIndex = 0;
    uint64_t allVisitCount = 0;
    std::any userData;
    std::shared_ptr<IMBusinessAccessDataModel> bizstate;

    // A post of a list reply.
    static std::shared_ptr<IMUserNoteModel> fromPostDictionary(const fd::Value& post);
};
