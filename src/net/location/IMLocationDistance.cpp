/*
 * Works on a sphere: toPoint turns degrees into a point in metres from the centre, and the
 * straight chord between two points becomes an arc along the surface.
 */
#include "net/location/IMLocationDistance.h"

#include <cmath>

namespace {

constexpr double kPi = 3.1415926;
constexpr double kHalfPi = 1.5707963;
constexpr double kTwoPi = 6.2831852;
constexpr double kRadius = 6378137;
constexpr double kTwoRadiusSquared = 81361263181538;

struct Point {
    double x, y, z;
};

Point toPoint(double longitude, double latitude) {
    double lambda = longitude * kPi / 180;
    double phi = latitude * kPi / 180;
    if (phi < 0) phi = std::fabs(phi) + kHalfPi;
    // Western longitudes move into the range 0 to 2π: -90 degrees becomes 270.
    if (lambda < 0) lambda = kTwoPi - std::fabs(lambda);
    double theta = phi > 0 ? kHalfPi - std::fabs(phi) : phi;
    return {kRadius * std::cos(lambda) * std::sin(theta), kRadius * std::sin(lambda) * std::sin(theta),
            kRadius * std::cos(theta)};
}

}  // namespace

double IMLocationDistance::getLantAndLongDistLatLonLat(double longitude1, double latitude1, double longitude2,
                                                       double latitude2) {
    Point a = toPoint(longitude1, latitude1);
    Point b = toPoint(longitude2, latitude2);
    double d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    // Law of cosines with two sides of one radius: a chord of 0 gives cosine 1, a chord of √2
    // radii gives 0, a quarter circle.
    double cosine = (kTwoRadiusSquared - d * d) / kTwoRadiusSquared;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    return kRadius * std::acos(cosine);
}
