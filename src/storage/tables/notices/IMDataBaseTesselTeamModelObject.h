#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>

// One message of the service team (tesselteammsgs).
class IMDataBaseTesselTeamModelObject : public IMDataBaseModelObject {
public:
    int64_t datetime = 0;
    OptString type;
    OptString message;
    OptString title;
    int32_t state = 0;
    int64_t checkdate = 0;
    OptString ext1;
    OptString ext2;
    OptString ext3;

    // From a server dictionary: message, checkdate, state, resultmsg (title), type, datetime.
    static IMDataBaseTesselTeamModelObject initWithWFRespDic(const fd::Value& dic);
};
