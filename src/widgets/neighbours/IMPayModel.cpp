/*
 * Maps the page's field names to the order's optional strings, so each name here must match the
 * page's.
 */
#include "widgets/neighbours/IMPayModel.h"

void IMPayModel::declareFields(Fields& f) const {
    f("sign", &IMPayModel::sign);
    f("orderid", &IMPayModel::orderid);
    f("ordermoney", &IMPayModel::ordermoney);
    f("validpaytime", &IMPayModel::validpaytime);
    f("starttime", &IMPayModel::starttime);
    f("endtime", &IMPayModel::endtime);
    f("merid", &IMPayModel::merid);
}
