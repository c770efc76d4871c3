#pragma once

#include <string>

// Gives the crash reporter the context of a screen that has loaded its view: "clsn" the
// screen's class name, "uid" the logged-in user's id as text (only while someone is logged
// in) and "opt" the time in seconds since 1970. Lives beside the user state because it reads it.
void addCrashUserInfo(const std::string& className);
