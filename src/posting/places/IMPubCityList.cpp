/*
 * Loads the list of cities and groups it by first letter for display. load picks the path and
 * sends the request, readReply checks the answer, and addCityDataByPinyin files each entry into
 * building_. The public keys and cities are replaced after all entries are filed, so a refused
 * reply leaves the earlier list in place.
 */
#include "posting/places/IMPubCityList.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Text.h"
#include "posting/PostingRequest.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "storage/memory/IMMemMgr.h"

#include <cctype>

fd::Value IMPubCityList::convertToDic(const fd::Value& data) { return IMNormalNoteListProxy::convertToDic(data); }

std::string IMPubCityList::listPath(bool guest) {
    return guest ? "/doduzor/forwardingnologin/allcities" : "/doduzor/forwarding/allcities";
}

void IMPubCityList::addCityDataByPinyin(const std::shared_ptr<IMPubCityDataModel>& city) {
    std::string py = city->py.value_or("");
    // A city without a pinyin is filed under "#" so the list still loads.
    std::string letter = "#";
    // "beijing" gives "b", which the next line turns into "B". A first character of several bytes
    // is left as it is.
    if (!py.empty()) letter = fd::utf16Substring(py, 0, 1);
    if (letter.size() == 1) letter[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    building_[letter].push_back(city);
}

bool IMPubCityList::readReply(const fd::Value& reply) {
    // A reply without "respCode" is refused, as is one with a code other than 0.
    if (!reply.is_object() || !reply.contains("respCode") || ValueReading::intValue(reply.at("respCode")) != 0)
        return false;
    building_.clear();
    fd::Value data = convertToDic(reply.value("respData", fd::Value()));
    // An accepted reply without a "result" array still succeeds and gives an empty list.
    if (data.is_object() && data.contains("result") && data.at("result").is_array()) {
        for (const auto& entry : data.at("result"))
            addCityDataByPinyin(IMBaseObjectModel::initWithDictionary<IMPubCityDataModel>(entry));
    }
    keys.clear();
    // In that order "#" comes before "A".
    for (const auto& [letter, list] : building_) keys.push_back(letter);  // std::map: plain string order
    cities = building_;
    return true;
}

void IMPubCityList::load(std::function<void(bool ok)> block) {
    std::string url = ServiceHosts::shared().webApiHost() + listPath(IMMemMgr::sharedInstance().bFreeLogin);
    // Empty when the list is not held by a shared_ptr, and then a successful answer is dropped
    // without running the block.
    std::weak_ptr<IMPubCityList> weak = weak_from_this();
    postingGetJSON(url, fd::Value::object(),
        [weak, block](const fd::Value& reply) {
            auto self = weak.lock();
            if (!self) return;
            bool ok = self->readReply(reply);
            if (block) block(ok);
        },
        [block](const HttpError&) {
            if (block) block(false);
        });
}
