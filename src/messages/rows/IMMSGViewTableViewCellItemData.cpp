/*
 * Orders rows by time, newest first: 200 against 100 gives -1, two missing times 0.
 */
#include "messages/rows/IMMSGViewTableViewCellItemData.h"

int IMMSGViewTableViewCellItemData::compare(const IMMSGViewTableViewCellItemData& other) const {
    double mine = time.value_or(0), theirs = other.time.value_or(0);
    if (mine > theirs) return -1;
    if (mine < theirs) return 1;
    return 0;
}
