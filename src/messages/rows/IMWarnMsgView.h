#pragma once

// The empty-list banner now lives with the other placeholders, where the chat can use it too.
#include "widgets/placeholder/IMWarnMsgView.h"
