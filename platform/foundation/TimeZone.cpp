#include "foundation/TimeZone.h"

#include <cstdio>
#include <mutex>

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace fd {

namespace {

constexpr double kMillis = 1000.0;

std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}

std::optional<TimeZone>& deviceOverride() {
  static std::optional<TimeZone> zone;
  return zone;
}

}  // namespace

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {}

TimeZone TimeZone::device() {
  std::lock_guard<std::mutex> lock(deviceMutex());
  if (deviceOverride()) return *deviceOverride();
  // Read once: the host zone does not change under a running process here,
  // and ICU's own default is cached the same way.
  static const TimeZone host = [] {
    std::shared_ptr<const icu::TimeZone> z(icu::TimeZone::detectHostTimeZone());
    if (!z) return utc();
    return TimeZone(std::move(z));
  }();
  return host;
}

void TimeZone::setDevice(std::optional<TimeZone> zone) {
  std::lock_guard<std::mutex> lock(deviceMutex());
  deviceOverride() = std::move(zone);
}

TimeZone TimeZone::utc() {
  static const TimeZone zone(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
  return zone;
}

TimeZone TimeZone::china() {
  static const TimeZone zone = fixedOffset(8 * 3600, "CCT");
  return zone;
}

TimeZone TimeZone::fixedOffset(int secondsFromUtc, std::string identifier) {
  if (identifier.empty()) {
    int abs = secondsFromUtc < 0 ? -secondsFromUtc : secondsFromUtc;
    char buf[32];
    snprintf(buf, sizeof buf, "GMT%c%02d:%02d", secondsFromUtc < 0 ? '-' : '+', abs / 3600, (abs / 60) % 60);
    identifier = buf;
  }
  auto* z = new icu::SimpleTimeZone(secondsFromUtc * 1000, icu::UnicodeString::fromUTF8(identifier));
  return TimeZone(std::shared_ptr<const icu::TimeZone>(z));
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  if (identifier == "CCT") return china();
  if (identifier == "UTC" || identifier == "GMT") return utc();
  if (identifier.empty()) return std::nullopt;
  icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), identifier.size()));
  std::shared_ptr<const icu::TimeZone> z(icu::TimeZone::createTimeZone(id));
  // ICU answers an unknown id with the "Etc/Unknown" zone (offset 0).
  if (!z || *z == icu::TimeZone::getUnknown()) return std::nullopt;
  return TimeZone(std::move(z));
}

std::string TimeZone::identifier() const {
  icu::UnicodeString id;
  zone_->getID(id);
  std::string out;
  id.toUTF8String(out);
  return out;
}

int TimeZone::secondsFromUtc(double t) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(t * kMillis, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(double t) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(t * kMillis, false, raw, dst, status);
  return U_SUCCESS(status) && dst != 0;
}

bool TimeZone::operator==(const TimeZone& other) const {
  return zone_ == other.zone_ || *zone_ == *other.zone_;
}

}  // namespace fd
