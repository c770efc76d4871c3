#pragma once

#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>
#include <optional>
#include <string>

// Whether a message may sound and vibrate now.
struct PhoneSate {
    bool sound = false;
    bool vibrate = false;
};

// The local user's message settings (row of localuser).
class IMDataBaseLocalUserModelObject : public IMDataBaseModelObject {
public:
    std::optional<int64_t> uid;
    OptString account;
    OptString nickname;
    OptString signature;
    bool isopensound = true;
    bool isopenvibrate = true;
    bool ishouseagent = false;
    OptString donotdisturbtime = std::string("1|22:00|08:00");
    OptString reserve1 = std::string("29");
    OptString reserve2;
    OptString reserve3;
    OptString reserve4;
    OptString reserve5;

    bool visterSoundIsOpenedWithIndystryId(int64_t industryId) const;
    void setVisterSoundFlagWithIndustryId(bool on, int64_t industryId);
    bool donotDisturbtimeState() const;
    void setDonotDisturbtimeState(bool on);
    // At the clock's current local time.
    PhoneSate currentPhoneState() const;
    // At a given local minute of the day (0..1439).
    PhoneSate phoneStateAtMinute(int minuteOfDay) const;
    static int stringToTimeInt(const std::string& hhmm);
};
