#pragma once

#include <cstdint>
#include <optional>
#include <string>

class JobResumeModel;

// How long ago a search result was updated: whole days between the resume's sort date and the
// server's time (now without one), each date counted as year x 365 + month x 30 + day in the
// device's zone. The sort time is cut or padded to 13 digits of milliseconds.
namespace JobSearchFreshness {
int64_t dayDifference(const JobResumeModel& resume);
// "0" same day, "1" one or two days, "2" to 6, "3" to 14, "4" to 30, "5" beyond; none when the
// sort date is later.
std::optional<std::string> type(const JobResumeModel& resume);
}  // namespace JobSearchFreshness
