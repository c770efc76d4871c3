/*
 * Turns a resume's sort time and a reference time into day numbers, subtracts them and sorts the
 * difference into age classes.
 */
#include "resumes/search/JobSearchFreshness.h"

#include "base/DateAdditions.h"
#include "foundation/Clock.h"
#include "storage/models/JobResumeModel.h"

#include <cstdlib>

namespace {

// 2024-03-05 gives 2024 x 365 + 3 x 30 + 5 = 738855, which is 4 more than 2024-03-01. A date that
// cannot be read gives 0.
int64_t dayNumber(double seconds) {
    const std::string date = DateAdditions::dateFormatString(seconds, "yyyy-MM-dd");
    int year = 0, month = 0, day = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return 0;
    return int64_t(year) * 365 + month * 30 + day;
}

}  // namespace

int64_t JobSearchFreshness::dayDifference(const JobResumeModel& resume) {
    std::string sort = resume.sortid ? std::to_string(*resume.sortid) : "(null)";
    // A 10-digit 1700000000 becomes 1700000000000, and digits beyond the 13th are dropped. Without
    // a sortid the text "(null)" is read as 0, that is 1970, so the resume counts as very old.
    if (sort.size() >= 13) sort = sort.substr(0, 13);
    else sort = (sort + "00000000000000000").substr(0, 13);
    const double sortSeconds = double(std::atoll(sort.c_str())) / 1000.0;
    const double reference = resume.servertime ? double(*resume.servertime) / 1000.0 : fd::clock().now();
    return dayNumber(reference) - dayNumber(sortSeconds);
}

std::optional<std::string> JobSearchFreshness::type(const JobResumeModel& resume) {
    const int64_t d = dayDifference(resume);
    if (d < 0) return std::nullopt;
    if (d == 0) return "0";
    // The first limit that fits wins, so a difference of 4 passes this one and gives "2".
    if (d <= 2) return "1";
    if (d <= 6) return "2";
    if (d <= 14) return "3";
    if (d <= 30) return "4";
    return "5";
}
