#pragma once

// The invitation result screens' layout: the height of the bar above them.
inline constexpr double kTopBarHeight = 64;
