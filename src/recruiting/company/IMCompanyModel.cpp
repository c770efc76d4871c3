/*
 * Ties each profile field to the key of the same name; JobCompanyProxy sets type_id once more from
 * the reply's "typeid" key, which this table does not list.
 */
#include "recruiting/company/IMCompanyModel.h"

void IMCompanyModel::declareFields(Fields& f) const {
    f("cityid", &IMCompanyModel::cityid);
    f("cityname", &IMCompanyModel::cityname);
    f("plocalid", &IMCompanyModel::plocalid);
    f("plocalname", &IMCompanyModel::plocalname);
    f("sqid", &IMCompanyModel::sqid);
    f("sqname", &IMCompanyModel::sqname);
    f("address", &IMCompanyModel::address);
    f("contast", &IMCompanyModel::contast);
    f("phone", &IMCompanyModel::phone);
    f("type_id", &IMCompanyModel::type_id);
    f("longitude", &IMCompanyModel::longitude);
    f("latitude", &IMCompanyModel::latitude);
}
