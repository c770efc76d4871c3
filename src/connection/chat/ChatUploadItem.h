#pragma once

#include <cstdint>
#include <string>

// What the chat message proxy reads and writes of a message being uploaded: the chat screen's
// display model provides it (its message XML names the uploaded file).
class ChatUploadItem {
public:
    virtual ~ChatUploadItem() = default;

    int32_t contentType = 0;  // 3 picture, 4 voice
    std::string fileName;     // without extension; also the upload's md5
    std::string userId;       // the peer
    std::string msgId;        // decimal text
    int32_t msgSeq = -1;      // the chat screen's number for the pending message
    int64_t progressNum = 0;  // 0..99 while uploading, -1 finished, -2 failed
    int32_t msg_timestamp = 0;

    virtual std::string createMsgXml() const { return std::string(); }
};
