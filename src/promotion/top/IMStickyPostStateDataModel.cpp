/*
 * Binds reply keys to the members of the same name, for the base model to fill.
 */
#include "promotion/top/IMStickyPostStateDataModel.h"

void IMStickyPostStateDataModel::declareFields(Fields& f) const {
    using M = IMStickyPostStateDataModel;
    f("cateDesc", &M::cateDesc);
    f("startTime", &M::startTime);
    f("endTime", &M::endTime);
    f("projectTime", &M::projectTime);
    f("dispDateMsg", &M::dispDateMsg);
    f("toptype", &M::toptype);
    f("cancelMsg", &M::cancelMsg);
    f("msg", &M::msg);
    f("state", &M::state);
    f("project", &M::project);
    f("cateid", &M::cateid);
    f("payAmount", &M::payAmount);
    // The key has to match the reply letter for letter, so respelling the string would leave the
    // field unset.
    f("payComsume", &M::payComsume);
    f("couponAmount", &M::couponAmount);
    f("couponConsume", &M::couponConsume);
    f("infoId", &M::infoId);
    f("localId", &M::localId);
    // "userId" and "userid" are two distinct keys, each with its own member.
    f("userId", &M::userId);
    f("userid", &M::userid);
}
