#include "publishing/requests/JobNormalPublishProxy.h"

#include "publishing/requests/JobPubReqDataModel.h"

void JobNormalPublishProxy::publishJobWithReqDataRespBlock(fd::Value& data, RespBlock block) {
    pubOrModifyJobWithReqDataRespBlockBModify(data, std::move(block), false);
}
void JobNormalPublishProxy::modifyJobWithReqDataRespBlock(fd::Value& data, RespBlock block) {
    pubOrModifyJobWithReqDataRespBlockBModify(data, std::move(block), true);
}
void JobNormalPublishProxy::pubOrModifyJobWithReqDataRespBlockBModify(fd::Value&, RespBlock, bool) {}
void JobNormalPublishProxy::publishJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block) {
    pubOrModifyJobWithReqModelRespBlockBModify(model, std::move(block), false);
}
void JobNormalPublishProxy::modifyJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block) {
    pubOrModifyJobWithReqModelRespBlockBModify(model, std::move(block), true);
}
void JobNormalPublishProxy::pubOrModifyJobWithReqModelRespBlockBModify(JobPubReqDataModel&, RespBlock, bool) {}
void JobNormalPublishProxy::pubJobTypeWithJobNameWithCityIdResqBlock(const std::string&, const std::optional<std::string>&,
                                                                     RespBlock) {}
fd::Value JobNormalPublishProxy::convertToDic(const fd::Value&) { return nullptr; }
fd::Value JobNormalPublishProxy::reqParametersFromModel(JobPubReqDataModel&) { return fd::Value::object(); }
void JobNormalPublishProxy::addPublishSource(fd::Value&) {}
