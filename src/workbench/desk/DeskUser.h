#pragma once

#include "storage/memory/IMMemMgr.h"

#include <string>

// The signed-in user's id as text, as the desk's requests and records carry it.
inline std::string userIdText() { return std::to_string(IMMemMgr::sharedInstance().uid_64()); }
