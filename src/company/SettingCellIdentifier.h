#pragma once

// The reuse identifier of the company setting lists' rows.
inline constexpr const char* kCellIdentifier = "setting_cell_item";
