#pragma once

#include "services/LocationServiceSimulator.h"

#include <optional>
#include <string>

namespace tessel {

// Where the local location services put the device. A position is given with --position or the
// settings' "position": "LAT,LON" in degrees, optionally followed by ",ADDRESS", the street
// address reverse geocoding answers. With none, location services are switched off (every
// location service fails at once, as on a device whose location services are off), unless the
// scenario gives the positions itself.
struct DevicePosition {
    using Place = fd::LocationServiceSimulator::DevicePlace;
    static constexpr const char* kKey = "position";

    // nullopt (and why) for a text that is not a position.
    static std::optional<Place> parse(const std::string& text, std::string& error);
    // The device's place, or location services switched off unless the scenario gives positions.
    static void apply(const std::optional<Place>& place, bool scenarioGivesPositions);
};

}  // namespace tessel
