// Feeds notice bodies to their readers: a visitor reminder (the last of its footprints, as the
// lists read it) and a system notice, with the title's character references decoded.
#include "messages/support/MarkDic.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);

    IMMsgXMLModel remind;
    remind.parseRemindXMLWithStr(body);
    IMMsgXMLModel lastFootprint;
    lastFootprint.parseRemindXMLWithStr(splitText(body, IMDataRemindMsgProxy::kSeparator).back());

    IMMsgXMLModel notice;
    notice.parseSystmeXMLWithStr(body);

    (void)IMMsgXMLModel::changeISO88591StringToUnicodeString(body);
    (void)IMMsgXMLModel::changeHexStringToDec(body);
    return 0;
}
