#include "workbench/funcpages/IMFuncListDataModel.h"

#include "base/net/ServiceHosts.h"

std::string IMFuncListDataModel::pageAddress(const std::string& path) {
    return ServiceHosts::shared().featurePagesHost() + path;
}
