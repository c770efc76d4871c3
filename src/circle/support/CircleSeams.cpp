/*
 * Holds the process's one CircleSeams, built on the first call.
 */
#include "circle/support/CircleSeams.h"

CircleSeams& CircleSeams::shared() {
    static CircleSeams seams;
    return seams;
}
