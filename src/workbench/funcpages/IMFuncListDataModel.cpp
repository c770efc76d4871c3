/*
 * Joins the shared feature-page host and a path, adding no separator.
 */
#include "workbench/funcpages/IMFuncListDataModel.h"

#include "net/ServiceHosts.h"

std::string IMFuncListDataModel::pageAddress(const std::string& path) {
    return ServiceHosts::shared().featurePagesHost() + path;
}
