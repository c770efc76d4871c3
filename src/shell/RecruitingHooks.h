#pragma once

// Gives the message tab what it needs of the shell (the operation manager's pop-up and settings
// operations), puts the no-network bar over it, and makes the feedback screen reachable.
void installRecruitingHooks();
