#pragma once

#include "net/location/IMPubCityDataModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The all-cities list of the city chooser, filed under the upper-case first letter of each
// city's pinyin; letters sorted, cities in reply order.
class IMPubCityList : public std::enable_shared_from_this<IMPubCityList> {
public:
    std::map<std::string, std::vector<std::shared_ptr<IMPubCityDataModel>>> cities;
    std::vector<std::string> keys;

    // Make it shared: an answer for a list that has gone is dropped.
    // GET of the list (the guest path when the user state's guest flag is on); the block runs
    // once, with false when the request failed or the reply was refused.
    void load(std::function<void(bool ok)> block);
    // Files the reply's "respData" "result" entries; false when the reply is refused.
    bool readReply(const fd::Value& reply);
    void addCityDataByPinyin(const std::shared_ptr<IMPubCityDataModel>& city);

    // An array gives its first element, a dictionary itself, a text its JSON; else null.
    static fd::Value convertToDic(const fd::Value& data);
    static std::string listPath(bool guest);

private:
    std::map<std::string, std::vector<std::shared_ptr<IMPubCityDataModel>>> building_;
};
