/*
 * Turns a "LAT,LON" or "LAT,LON,ADDRESS" text into a place and hands it to the shared location
 * simulator. DevicePosition::parse checks the text and yields a place or an error; apply then sets
 * the place and switches location services on or off.
 */
#include "DevicePosition.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tessel {

namespace {

std::optional<double> degrees(const std::string& text, double limit)
{
    // strtod would skip a leading blank, so it is refused beforehand.
    if (text.empty() || text.find_first_of(" \t") == 0)
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // be taken for a failure.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The number must use up the whole text, so "39.9N" is refused. strtod also reads "nan" and
    // "inf", which isfinite turns away.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<DevicePosition::Place> DevicePosition::parse(const std::string& text, std::string& error)
{
    const size_t first = text.find(',');
    // Only the first two commas divide the text. In "39.915,116.404,1 Main St, West" they are at 6
    // and 14, the longitude is the 14 - 6 - 1 = 7 characters from 7, and the address keeps its own
    // comma.
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    const auto latitude = first == std::string::npos ? std::nullopt : degrees(text.substr(0, first), 90);
    const auto longitude = first == std::string::npos
                               ? std::nullopt
                               : degrees(text.substr(first + 1, second == std::string::npos ? second : second - first - 1), 180);
    if (!latitude || !longitude) {
        error = "a position is LAT,LON in degrees (latitude -90 to 90, longitude -180 to 180), optionally "
                "followed by ,ADDRESS; not \"" + text + "\"";
        return std::nullopt;
    }
    return Place{{*latitude, *longitude}, second == std::string::npos ? std::string() : text.substr(second + 1)};
}

void DevicePosition::apply(const std::optional<Place>& place, bool scenarioGivesPositions)
{
    auto& simulator = fd::LocationServiceSimulator::shared();
    simulator.setDevicePlace(place);
    // With no place but a scenario that gives positions, the services stay on although the device
    // place is empty.
    simulator.setLocationServicesEnabled(place.has_value() || scenarioGivesPositions);
}

}  // namespace tessel
