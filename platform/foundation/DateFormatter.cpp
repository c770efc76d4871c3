#include "foundation/DateFormatter.h"

#include <cmath>
#include <mutex>
#include <thread>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace fd {

namespace {

// A formatter of PATTERN in ZONE and LOCALE; null when ICU refuses them.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const TimeZone& zone,
                                                  const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc(locale.c_str());
  auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), loc, status);
  if (U_FAILURE(status)) return nullptr;
  auto* cal = new icu::GregorianCalendar(zone.icuZone(), loc, status);
  if (U_FAILURE(status)) {
    delete cal;
    return nullptr;
  }
  cal->setGregorianChange(U_DATE_MIN, status);
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  fmt->adoptCalendar(cal);  // also makes the formatter use the calendar's zone
  fmt->setLenient(false);
  fmt->setTimeZone(zone.icuZone());
  // ICU takes any pattern and fails only when formatting (e.g. an unknown letter).
  icu::UnicodeString probe;
  fmt->format(0.0, probe, nullptr, status);
  if (U_FAILURE(status)) return nullptr;
  return fmt;
}

// The thread prepare() starts. ICU loads a locale's data, the zone rules and the calendar's data
// into caches of its own, shared by every thread and locked, the first time a formatter needs
// them; the thread has that done while the app starts. Formatters are made only after it ended.
struct Preparation {
  std::mutex mutex;
  bool asked = false;
  std::thread thread;
  void wait() {
    std::lock_guard lock(mutex);
    if (thread.joinable()) thread.join();
  }
  ~Preparation() { wait(); }
};

Preparation& preparation() {
  static Preparation prepared;
  return prepared;
}

}  // namespace

void DateFormatter::prepare() {
  auto& prepared = preparation();
  std::lock_guard lock(prepared.mutex);
  if (prepared.asked) return;
  prepared.asked = true;
  prepared.thread = std::thread([] {
    if (auto fmt = makeFormat("MM-dd HH:mm EEEE", TimeZone::device(), kChinaLocale)) {
      icu::UnicodeString out;
      fmt->format(0.0, out);
    }
  });
}

DateFormatter::DateFormatter(std::string pattern, TimeZone zone, std::string locale)
    : pattern_(std::move(pattern)), zone_(std::move(zone)), locale_(std::move(locale)) {
  preparation().wait();
  format_ = makeFormat(pattern_, zone_, locale_);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(double t) const {
  if (!format_ || !std::isfinite(t)) return {};
  icu::UnicodeString out;
  format_->format(std::floor(t * 1000.0), out);
  std::string s;
  out.toUTF8String(s);
  return s;
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
  if (!format_ || text.empty()) return std::nullopt;
  icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  icu::ParsePosition pos(0);
  // parse() resets the calendar's fields first, so unset fields come from the epoch.
  icu::Calendar* cal = format_->getCalendar()->clone();
  if (!cal) return std::nullopt;
  cal->clear();
  format_->parse(in, *cal, pos);
  std::optional<double> result;
  if (pos.getErrorIndex() < 0 && pos.getIndex() == in.length()) {
    UErrorCode status = U_ZERO_ERROR;
    double ms = cal->getTime(status);
    if (U_SUCCESS(status)) result = ms / 1000.0;
  }
  delete cal;
  return result;
}

}  // namespace fd
