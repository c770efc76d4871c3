#pragma once

#include "connection/chat/ChatUploadItem.h"
#include "foundation/Observable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fd {
class XmlElement;
}
class IMBaseObjectModel;
class IMDBMsgLogObject;

// One chat message as a conversation shows it; writes and reads the message body:
//   <?xml version="1.0"?>\n<msg n="..."><font .../>CONTENT<text c="&#10;"/></msg>\n
// with every non-ASCII character as an upper-case hexadecimal reference.
// contentType (from the upload item): 1 text, 3 picture, 4 voice, 7 status, 8 bell card,
// 9 job card, 10 interview card.
class IMUIMessageModel : public ChatUploadItem {
public:
    IMUIMessageModel() { progressNum = -1; msgSeq = 0; }

    std::string icon;
    std::string time;
    std::string showName;
    std::string content;
    int32_t type = 0;  // 0 sent by the user, 1 received
    double voiceTimeLen = 0;
    // A body's voice length is read clamped to 0 .. this many seconds (its milliseconds fit 32 bits).
    static constexpr double kMaxVoiceSeconds = 2147483;
    std::shared_ptr<IMBaseObjectModel> exContent;  // IMUIMessageBellModel or IMChatResumeModel
    fd::Observable<int64_t> postStatus{0};
    // 1 while the message failed to send (its stored row's send_status, unless its send is in
    // flight); the cell shows it.
    fd::Observable<int64_t> sendStatus{0};
    bool islocalmsg = false;
    int32_t expressType = 0;

    bool isLocalMsg() const { return islocalmsg; }

    static std::string createMsgXmlWithElementsElements(const std::string& name,
                                                        const std::vector<fd::XmlElement>& elements);
    static std::string createMsgXmlWithElements(const std::vector<fd::XmlElement>& elements);
    static std::string createTextMsgXmlAccount(const std::string& text, const std::string& name);
    static std::string createTextMsgXml(const std::string& text);
    static std::string createStatusMsgXml(const std::string& text);
    static std::shared_ptr<IMUIMessageModel> statusMsgModel(const std::string& text);
    static std::shared_ptr<IMUIMessageModel> createFromDBMsgObj(const IMDBMsgLogObject& row);

    // Empty for content types without a writer (9, 10, others).
    std::string createMsgXml() const override;
    void parseXmlContent(const std::string& body);
    // A new row for sending; the model takes the row's id and time.
    IMDBMsgLogObject toDBMsgObj();

    // The user state's name, the sender name of every body this device sends.
    static std::string currentUserName();
};
