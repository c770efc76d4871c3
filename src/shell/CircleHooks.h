#pragma once

// Gives the circle's screens what they need of the shell: the circle operation, operation pages,
// in-app links and the map page.
void installCircleHooks();
