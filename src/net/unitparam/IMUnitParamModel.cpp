/*
 * Binds a unit parameter's fields to their dictionary keys and builds the nested models in a
 * second step. The base class fills the plain fields and the two raw lists; initWithDictionary
 * then walks those lists, so the fill has to come first.
 */
#include "net/unitparam/IMUnitParamModel.h"

void IMUnitParamModel::declareFields(Fields& f) const {
    f("nameId", &IMUnitParamModel::nameId);
    f("pid", &IMUnitParamModel::pid);
    f("createType", &IMUnitParamModel::createType);
    f("parameterName", &IMUnitParamModel::parameterName);
    f("name", &IMUnitParamModel::name);
    f("num", &IMUnitParamModel::num);
    f("rnum", &IMUnitParamModel::rnum);
    f("len", &IMUnitParamModel::len);
    f("defaultValue", &IMUnitParamModel::defaultValue);
    f("nullable", &IMUnitParamModel::nullable);
    f("bCreateIndex", &IMUnitParamModel::bCreateIndex);
    f("bCache", &IMUnitParamModel::bCache);
    f("bDiffLocal", &IMUnitParamModel::bDiffLocal);
    f("bTarget", &IMUnitParamModel::bTarget);
    // The keys "propertyValues" and "propertyRegs" go to the raw ...List members; the members
    // named like the keys hold the models made from them.
    f("propertyValues", &IMUnitParamModel::propertyValuesList);
    f("propertyRegs", &IMUnitParamModel::propertyRegsList);
}

std::shared_ptr<IMUnitParamModel> IMUnitParamModel::initWithDictionary(const fd::Value& dictionary) {
    auto model = IMBaseObjectModel::initWithDictionary<IMUnitParamModel>(dictionary);
    // Elements that are not objects are skipped, so an object, a null and an object give two
    // models, and positions can differ from the raw list.
    for (const auto& element : model->propertyValuesList)
        if (element.is_object())
            model->propertyValues.push_back(IMBaseObjectModel::initWithDictionary<IMPropertyValuesModel>(element));
    for (const auto& element : model->propertyRegsList)
        if (element.is_object())
            model->propertyRegs.push_back(IMBaseObjectModel::initWithDictionary<IMPropertyRegsModel>(element));
    return model;
}
