#pragma once

#include "net/JobRequestBaseProxy.h"
#include "positions/cities/JobCityHandleObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobRemainsModel;
class JobResumeModel;
class JobSearchAgeModel;
class JobSearchExperModel;

// The server side of resume search: a page of resumes, the quota, the experience and age
// dictionaries, the districts of a city and all cities. Guests (the user state's bFreeLogin at
// sending) use the "forwardingnologin" twins, except for the quota. Each block gets the list,
// or nothing, and a success flag.
class JobSearchResumeProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobSearchResumeProxy> {
public:
    template <class T>
    using ListBlock = std::function<void(std::optional<std::vector<T>> list, bool success)>;
    using ResumeListBlock = ListBlock<std::shared_ptr<JobResumeModel>>;
    using RemainsBlock = ListBlock<std::shared_ptr<JobRemainsModel>>;
    using ExperBlock = ListBlock<std::shared_ptr<JobSearchExperModel>>;
    using AgeBlock = ListBlock<std::shared_ptr<JobSearchAgeModel>>;
    using AreaBlock = ListBlock<JobCountryZoonEntry>;
    using CityBlock = ListBlock<JobCityLetters>;

    static constexpr const char* kNormalBase = "/doduzor/forwarding/";
    static constexpr const char* kGuestBase = "/doduzor/forwardingnologin/";

    static std::shared_ptr<JobSearchResumeProxy> create();

    // The user id is accepted and not sent; callers pass "" for no keyword. The keyword goes
    // as typed: the request builder encodes each value once.
    void obtainResumeListWithUidPageNumAgeCateIdCityZoonIdExperIdKeyWordPageSize(
        int64_t uid, int64_t pageNum, int64_t age, int64_t cateId, int64_t cityZoonId, int64_t experId,
        const std::string& keyWord, int64_t pageSize, ResumeListBlock block);
    void obtainRemains(RemainsBlock block);
    void obtainExperList(ExperBlock block);
    void obtainAgeList(AgeBlock block);
    void obtainCountrySideZoonWithCid(AreaBlock block, const std::string& cid);
    void obtainCityListWithBlock(CityBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    // The full URL of the last request of each kind.
    std::optional<std::string> resumeListURL, remainsURL, experURL, ageURL, areaURL, cityURL;

private:
    JobSearchResumeProxy() = default;
    static std::string urlFor(const char* name, bool guestTwin);
    void send(const fd::Value& parameters, const std::string& url, std::any block);

    std::shared_ptr<JobRequestBaseProxy> request_;
};
