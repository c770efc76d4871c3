#pragma once

#include "peers/http/server/HttpPeer.h"

#include <string>

namespace peer {

// The job-posting dictionaries on the local web API: the company types ("getjobtypelist", the
// ids the company type chooser sends), the job type
// tree one level at a time ("getjobtype": the children of "cid", root 9224, the root's when no
// "cid" comes; an unknown id has none) and welfare items ("getwelfare"). Each answers in the
// respData envelope as a JSON text. The tree's first level opens with a "不限" entry of id 0.
class DictionaryService {
public:
    static constexpr const char* kTradesPath = "/doduzor/forwarding/getjobtypelist";
    static constexpr const char* kJobTypesPath = "/doduzor/forwarding/getjobtype";
    static constexpr const char* kWelfarePath = "/doduzor/forwarding/getwelfare";
    static constexpr const char* kRootTypeId = "9224";
    // The company profile's lists: trades, natures and sizes, each entry an "id" and a "name".
    static constexpr const char* kCompanyTradesPath = "/doduzor/forwarding/getcompanyindustry";
    static constexpr const char* kCompanyNaturesPath = "/doduzor/forwarding/getnob";
    static constexpr const char* kCompanySizesPath = "/doduzor/forwarding/getcompanysize";

    void install(HttpPeer& peer);

    // The name of a company type (kTradesPath), trade, nature or size (by its list's path) or of a welfare entry
    // (kWelfarePath), by id; empty for an unknown one.
    static std::string companyOptionName(const std::string& path, const std::string& id);
};

}  // namespace peer
