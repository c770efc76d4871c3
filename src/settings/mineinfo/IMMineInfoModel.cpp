/*
 * Names the JSON key of each member, so the base model can fill the record from the reply's
 * dictionary.
 */
#include "settings/mineinfo/IMMineInfoModel.h"

void IMMineInfoModel::declareFields(Fields& f) const {
    f("realname", &IMMineInfoModel::realname);
    f("mobile", &IMMineInfoModel::mobile);
    f("email", &IMMineInfoModel::email);
    f("name", &IMMineInfoModel::name);
    f("company", &IMMineInfoModel::company);
    f("nickname", &IMMineInfoModel::nickname);
    f("head", &IMMineInfoModel::head);
}
