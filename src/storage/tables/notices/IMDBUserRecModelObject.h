#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>
#include <string>

// One user recommendation (userrecommend).
class IMDBUserRecModelObject : public IMDataBaseModelObject {
public:
    int64_t rowid = 0;
    OptString fromuid;
    OptString message = std::string();
    OptString msgxml;
    int64_t markread = 0;
    double time = 0;
    OptString showname = std::string();
    bool isOnLine = false;

    int64_t uid_64() const;
    // Keyed archiving: fromuid, message, msgxml, showname, time, markread (not rowid).
    fd::Value encodeWithCoder() const;
    static IMDBUserRecModelObject initWithCoder(const fd::Value& coder);
};
