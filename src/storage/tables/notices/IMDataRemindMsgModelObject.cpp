/*
 * Settles the shown name at the moment of assignment, so a later change of fromUid does not alter
 * a generated name.
 */
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"

#include "storage/tables/VisitorName.h"

void IMDataRemindMsgModelObject::setShowName(const OptString& name) {
    if (name && utf16Length(*name) >= 6) {
        showName_ = *name;
        return;
    }
    showName_ = visitorName(std::to_string(fromUid));
}
