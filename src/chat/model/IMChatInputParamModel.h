#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

// What a screen hands the conversation screen to open a conversation: the partner, where the
// conversation is opened from (`source`) and the object that goes with that origin:
//  0 lists: none; 1 IMChatInputDataAppointModel; 2 a post id (std::string); 3 footprint texts
//  (std::vector<std::string>); 4 the contact's subtitle (std::string); 5 IMChatInputDataObjUserRec
//  or none; 6 IMChatInputDataObjAutoRec; 7 IMChatInputDataObjGrab; 8 any.
class IMChatInputParamModel {
public:
    std::optional<std::string> uid;
    std::optional<std::string> account;
    int32_t source = 0;
    std::any dataObj;

    // 0 when `uid` is missing, empty or not a number.
    int64_t uid_int64() const;
};

class IMChatInputDataAppointModel {
public:
    std::optional<std::string> infoID;
    std::optional<std::string> content;
};

// A recommendation's card, shown in the conversation at the time it was sent.
class IMChatInputDataObjUserRec {
public:
    std::string msgxml;
    double time = 0;  // seconds since 1970
};

class IMChatInputDataObjAutoRec {
public:
    std::optional<std::string> autoRecCateID, autoRecTitle, autoRecTime, recPostID, sendMsg, discount;
};

class IMChatInputDataObjGrab {
public:
    std::optional<std::string> grabNameMsg, grabInfoMsg, applyposition;
};
