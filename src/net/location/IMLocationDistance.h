#pragma once

// The distance between two positions on the earth's surface.
class IMLocationDistance {
public:
    // Longitude and latitude of each point, in degrees; the result in metres.
    static double getLantAndLongDistLatLonLat(double longitude1, double latitude1, double longitude2,
                                              double latitude2);
};
