/*
 * Restores an archived city choice; a field that recordText finds no text for becomes an empty
 * string.
 */
#include "posting/places/IMPublishCityModel.h"

#include "posting/templates/IMPublishTempletModel.h"

IMPublishCityModel IMPublishCityModel::initWithCoder(const fd::Value& archive) {
    IMPublishCityModel model;
    model.pubCityid = recordText(archive, "pubCityid").value_or("");
    model.pubCityname = recordText(archive, "pubCityname").value_or("");
    return model;
}
