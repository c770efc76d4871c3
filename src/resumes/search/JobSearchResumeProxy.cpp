/*
 * Sends the resume search requests and turns their replies into typed lists. Each request stores
 * its URL by kind and hands its callback over as a std::any; the one reply method compares the
 * reply's URL with the stored ones to find the kind, converts the result and calls the callback.
 * The std::any must hold exactly the block type of that kind, or the callback is not found.
 * Replies that fail a check or match no stored URL are answered with no list and false.
 */
#include "resumes/search/JobSearchResumeProxy.h"

#include "base/DictionaryAdditions.h"
#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "resumes/search/JobRemainsModel.h"
#include "resumes/filters/JobSearchAgeModel.h"
#include "resumes/filters/JobSearchExperModel.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"

namespace {

// Calls the block if the stored value has exactly this type and is not an empty function;
// otherwise does nothing.
template <class Block>
void failWith(const std::any& stored) {
    if (const auto* block = std::any_cast<Block>(&stored); block && *block) (*block)(std::nullopt, false);
}

// The kind of a failed request need not be known: the stored value has one type, so at most one of
// these calls reaches a block. A new block type has to be added here, or its failures go
// unanswered.
void failAny(const std::any& stored) {
    failWith<JobSearchResumeProxy::ResumeListBlock>(stored);
    failWith<JobSearchResumeProxy::RemainsBlock>(stored);
    failWith<JobSearchResumeProxy::ExperBlock>(stored);
    failWith<JobSearchResumeProxy::AgeBlock>(stored);
    failWith<JobSearchResumeProxy::AreaBlock>(stored);
    failWith<JobSearchResumeProxy::CityBlock>(stored);
}

// Like failWith, but passes the list on with true. A Block that differs from the stored type
// results in no call at all.
template <class Block, class List>
void answer(const std::any& stored, List list) {
    if (const auto* block = std::any_cast<Block>(&stored); block && *block) (*block)(std::move(list), true);
}

// A kind that has not been requested yet has no URL and matches nothing.
bool matches(const std::optional<std::string>& stored, const std::string& url) { return stored && *stored == url; }

}  // namespace

std::shared_ptr<JobSearchResumeProxy> JobSearchResumeProxy::create() {
    // The constructor is private, so make_shared cannot be used. The object needs its shared owner
    // before it can be handed over as the delegate, and request_ must exist before send uses it.
    std::shared_ptr<JobSearchResumeProxy> proxy(new JobSearchResumeProxy());
    proxy->request_ = std::make_shared<JobRequestBaseProxy>();
    proxy->request_->setDelegate(proxy);
    return proxy;
}

std::string JobSearchResumeProxy::urlFor(const char* name, bool guestTwin) {
    // The guest state is read anew for each request. A guest asking for "agelist" gets the host
    // followed by "/doduzor/forwardingnologin/agelist".
    bool guest = guestTwin && IMMemMgr::sharedInstance().bFreeLogin;
    return ServiceHosts::shared().webApiHost() + (guest ? kGuestBase : kNormalBase) + name;
}

void JobSearchResumeProxy::send(const fd::Value& parameters, const std::string& url, std::any block) {
    request_->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(parameters, "GET", url, false,
                                                                                  std::move(block), {});
}

void JobSearchResumeProxy::obtainResumeListWithUidPageNumAgeCateIdCityZoonIdExperIdKeyWordPageSize(
    int64_t, int64_t pageNum, int64_t age, int64_t cateId, int64_t cityZoonId, int64_t experId,
    const std::string& keyWord, int64_t pageSize, ResumeListBlock block) {
    // Stored before sending, so that the reply can be matched. The parameters are not part of it,
    // so it does not tell one page from another.
    resumeListURL = urlFor("searchlist", true);
    fd::Value params = fd::Value::object();
    params["p"] = pageNum;
    params["age"] = age;
    params["cateid"] = cateId;
    params["localid"] = cityZoonId;
    params["exper"] = experId;
    params["keyword"] = keyWord;
    params["ps"] = pageSize;
    send(params, *resumeListURL, std::move(block));
}

void JobSearchResumeProxy::obtainRemains(RemainsBlock block) {
    // The quota uses the normal address for guests too.
    remainsURL = urlFor("getremains", false);
    send(fd::Value(), *remainsURL, std::move(block));
}

void JobSearchResumeProxy::obtainExperList(ExperBlock block) {
    experURL = urlFor("wordexperlist", true);
    send(fd::Value(), *experURL, std::move(block));
}

void JobSearchResumeProxy::obtainAgeList(AgeBlock block) {
    ageURL = urlFor("agelist", true);
    send(fd::Value(), *ageURL, std::move(block));
}

void JobSearchResumeProxy::obtainCountrySideZoonWithCid(AreaBlock block, const std::string& cid) {
    areaURL = urlFor("targetarea", true);
    fd::Value params = fd::Value::object();
    params["cid"] = cid;
    send(params, *areaURL, std::move(block));
}

void JobSearchResumeProxy::obtainCityListWithBlock(CityBlock block) {
    cityURL = urlFor("allcities", true);
    send(fd::Value(), *cityURL, std::move(block));
}

void JobSearchResumeProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                         const fd::Value& data, int64_t code,
                                                                         const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    // With no attachment or no block there is nobody to answer, so the reply is dropped.
    if (!attachment || !attachment->block.has_value()) return;
    const std::any& block = attachment->block;
    // A non-zero code fails the request before the data is looked at.
    if (code != 0) return failAny(block);
    // The order matters: the keys are checked before at() reads them, and the type before the
    // conversion. A resultcode of 0 is accepted as a number or as text.
    bool ok = data.is_object() && data.contains("resultcode") && data.contains("result") &&
              (data.at("resultcode").is_number() || data.at("resultcode").is_string()) &&
              ValueReading::longLongValue(data.at("resultcode")) == 0;
    if (!ok) return failAny(block);
    const fd::Value& result = data.at("result");
    const std::string& url = attachment->url;

    if (matches(resumeListURL, url)) {
        const fd::Value* list = nullptr;
        // A bare array is taken from anyone; the wrapped forms are unpacked just for guests, with
        // "data" preferred to "result".
        if (result.is_array()) {
            list = &result;
        } else if (result.is_object() && IMMemMgr::sharedInstance().bFreeLogin) {
            // A guest's page may come wrapped.
            if (result.contains("data")) list = &result.at("data");
            else if (result.contains("result")) list = &result.at("result");
        }
        if (!list) return failAny(block);
        return answer<ResumeListBlock>(block, JobCityHandleObject(false).switchResumeArrToModel(*list));
    }
    // When the URL matches but the result is not an array, control runs on to the failAny at the
    // end; the same holds for the age, area and city replies.
    if (matches(experURL, url) && result.is_array())
        return answer<ExperBlock>(block, JobCityHandleObject(false).switchExperArrayToModel(result));
    if (matches(ageURL, url) && result.is_array())
        return answer<AgeBlock>(block, JobCityHandleObject(false).switchArrayToModel(result));
    if (matches(areaURL, url) && result.is_array()) {
        JobCityHandleObject handler(false);
        // The handler collects the districts internally, so it has to be filled before its list is
        // read.
        handler.createArrCountryZoon(result);
        return answer<AreaBlock>(block, handler.returnCountryZoonArr());
    }
    if (matches(cityURL, url) && result.is_array()) {
        JobCityHandleObject handler(true);
        handler.createArr(result);
        // All cities come as one letters object; it is wrapped in a list of one to fit the common
        // block shape.
        return answer<CityBlock>(block, std::vector<JobCityLetters>{handler.cityZoonDic()});
    }
    // No array is asked for here: the quota is a single dictionary, delivered as a list of one
    // model. Fields the server leaves out stay empty and the answer still counts as a success.
    if (matches(remainsURL, url)) {
        auto model = JobRemainsModel::initWithDictionary(DictionaryAdditions::dictionaryForKey(data, "result"));
        return answer<RemainsBlock>(block, std::vector<std::shared_ptr<JobRemainsModel>>{model});
    }
    failAny(block);
}
