// Feeds a received chat body the way a conversation reads it: the splitter cuts it into the
// bodies shown, and each is read as a message (text, picture, voice, status, cards), as the
// connection reads it, and written back where the message has a writer.
#include "chat/model/IMUIMessageModel.h"
#include "connection/chat/ChatBodyInfo.h"
#include "connection/chat/MessageSplitter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void read(const std::string& body) {
    IMUIMessageModel message;
    message.parseXmlContent(body);
    (void)message.createMsgXml();
    ChatBodyInfo info = ChatBodyInfo::read(body);
    (void)info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    read(body);
    for (const std::string& part : MessageSplitter::spliteMsgFromXmlString(body)) read(part);
    return 0;
}
