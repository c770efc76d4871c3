#pragma once

#include <cstdlib>
#include <string>

// The tessel program that scenario tests start. ctest names it in TESSEL_PROGRAM (a path fixed at
// compile time would keep the test's object out of the compiler cache of other clones).
inline std::string tesselProgram()
{
    const char* program = std::getenv("TESSEL_PROGRAM");
    return program ? program : "";
}
