#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <functional>
#include <memory>

class IMBaseViewController;

// Resume search shows an invitation's result on the invitations' screens, which live above this
// library and install the makers at launch. Unset, nothing opens.
class JobInviteResultOpener {
public:
    // The list screen: SEEKERS, resume dictionaries the server recommends, and the free
    // invitations left.
    using ListMaker = std::function<std::shared_ptr<IMBaseViewController>(const fd::Value& seekers, int32_t left)>;
    // The sent screen, with the free invitations left.
    using SentMaker = std::function<std::shared_ptr<IMBaseViewController>(int32_t left)>;
    static ListMaker& listMaker() {
        static ListMaker made;
        return made;
    }
    static SentMaker& sentMaker() {
        static SentMaker made;
        return made;
    }
};
