#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace fd {

// An immutable time zone backed by ICU zone data. Cheap to copy.
class TimeZone {
 public:
  // The device's zone: the one set with setDevice(), else the host's (TZ, /etc/localtime).
  static TimeZone device();
  // Replaces the device zone for the whole process (start-up from settings, tests).
  static void setDevice(std::optional<TimeZone> zone);

  static TimeZone utc();
  // China standard time, fixed UTC+8 and known by the abbreviation "CCT".
  static TimeZone china();
  // A zone that never changes its offset from UTC; identifier e.g. "GMT+08:00".
  static TimeZone fixedOffset(int secondsFromUtc, std::string identifier = {});
  // An Olson name ("America/New_York", "Asia/Shanghai"), "UTC"/"GMT", or "CCT".
  // Unknown names give nullopt rather than silently falling back to GMT.
  static std::optional<TimeZone> named(std::string_view identifier);

  std::string identifier() const;
  // Offset from UTC at the instant t (seconds since 1970), daylight saving included.
  int secondsFromUtc(double t) const;
  bool isDaylightSavingTime(double t) const;

  const icu::TimeZone& icuZone() const { return *zone_; }

  bool operator==(const TimeZone& other) const;

 private:
  explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone);
  std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace fd
