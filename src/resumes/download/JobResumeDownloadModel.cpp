/*
 * Ties the keys of a download reply and of a purchase package to the optional members of the same
 * names, so that the base model can work from these lists.
 */
#include "resumes/download/JobResumeDownloadModel.h"

void JobResumeDownloadModel::declareFields(Fields& f) const {
    f("phoneNumber", &JobResumeDownloadModel::phoneNumber);
    f("msgContent", &JobResumeDownloadModel::msgContent);
    f("resumeid", &JobResumeDownloadModel::resumeid);
    f("success", &JobResumeDownloadModel::success);
    f("showMobile", &JobResumeDownloadModel::showMobile);
    f("mobile", &JobResumeDownloadModel::mobile);
    f("sign", &JobResumeDownloadModel::sign);
    f("sendSign", &JobResumeDownloadModel::sendSign);
    f("cid", &JobResumeDownloadModel::cid);
    // The download view overwrites this value with the type the user agreed to before the model is
    // sent back with a code.
    f("downType", &JobResumeDownloadModel::downType);
    f("code", &JobResumeDownloadModel::code);
}

void JobBuyResumeLevelModelObj::declareFields(Fields& f) const {
    f("initnum", &JobBuyResumeLevelModelObj::initnum);
    f("money", &JobBuyResumeLevelModelObj::money);
    f("num", &JobBuyResumeLevelModelObj::num);
}
