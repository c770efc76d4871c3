#include "storage/models/JobModels.h"

#include "base/DateAdditions.h"

void JobNormalPublishModel::declareFields(Fields& f) const {
    f("typeName", &JobNormalPublishModel::typeName);
    f("typeId", &JobNormalPublishModel::typeId);
    f("typeCode", &JobNormalPublishModel::typeCode);
    f("upTypeName", &JobNormalPublishModel::upTypeName);
    f("type", &JobNormalPublishModel::type);
    f("typeWeight", &JobNormalPublishModel::typeWeight);
}

void JobCircleModel::declareFields(Fields& f) const {
    f("stateid", &JobCircleModel::stateid);
    f("jsonStr", &JobCircleModel::jsonStr);
    f("sortid", &JobCircleModel::sortid);
    f("ismine", &JobCircleModel::ismine);
}

void jobCirclePraiseOrCommentModel::declareFields(Fields& f) const {
    f("name", &jobCirclePraiseOrCommentModel::name);
    f("type", &jobCirclePraiseOrCommentModel::type);
    f("comment", &jobCirclePraiseOrCommentModel::comment);
    f("image", &jobCirclePraiseOrCommentModel::image);
    f("stateid", &jobCirclePraiseOrCommentModel::stateid);
    f("headimage", &jobCirclePraiseOrCommentModel::headimage);
    f("sortid", &jobCirclePraiseOrCommentModel::sortid);
    f("timeStr", &jobCirclePraiseOrCommentModel::timeStr);
}

void jobCirclePraiseOrCommentModel::handleProperty() {
    timeStr = DateAdditions::detailTimeFormatFriendString(static_cast<double>(sortid) / 1000.0);
}

void JobTopicModel::declareFields(Fields& f) const {
    f("topicnid", &JobTopicModel::topicnid);
    f("topicname", &JobTopicModel::topicname);
    f("topicnum", &JobTopicModel::topicnum);
    f("topictype", &JobTopicModel::topictype);
}

void PTMyInfoModel::declareFields(Fields& f) const {
    f("dataID", &PTMyInfoModel::dataID);
    f("companyName", &PTMyInfoModel::companyName);
    f("userName", &PTMyInfoModel::userName);
    f("phoneNumber", &PTMyInfoModel::phoneNumber);
    f("ext1", &PTMyInfoModel::ext1);
    f("ext2", &PTMyInfoModel::ext2);
    f("ext3", &PTMyInfoModel::ext3);
}

void PTVillageHistoryModel::declareFields(Fields& f) const {
    f("dataID", &PTVillageHistoryModel::dataID);
    f("villageID", &PTVillageHistoryModel::villageID);
    f("villageName", &PTVillageHistoryModel::villageName);
    f("ext1", &PTVillageHistoryModel::ext1);
    f("ext2", &PTVillageHistoryModel::ext2);
    f("ext3", &PTVillageHistoryModel::ext3);
}
