#pragma once

// The preferred job seekers' requests are built: this name now leads to the real proxy.
#include "recruiting/prefer/JobPreferProxy.h"
