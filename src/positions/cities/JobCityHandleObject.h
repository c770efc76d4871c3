#pragma once

#include "foundation/ValueFwd.h"
#include "positions/cities/JobCityZoonModel.h"
#include "positions/cities/JobCountryZoonModel.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class JobResumeModel;
class JobSearchAgeModel;
class JobSearchExperModel;

// A district entry: "name:id" and its model.
using JobCountryZoonEntry = std::pair<std::string, std::shared_ptr<JobCountryZoonModel>>;
// A city entry: its name and its model.
using JobCityZoonEntry = std::pair<std::string, std::shared_ptr<JobCityZoonModel>>;
// The letters "A" to "Z", each with its cities.
using JobCityLetters = std::map<std::string, std::vector<JobCityZoonEntry>>;

// Turns the dictionaries of a reply list into records, one per dictionary (other entries are
// skipped), and files districts and cities.
class JobCityHandleObject {
public:
    // forCities: the 26 letter lists are ready (empty) and only cities are filed; otherwise
    // only districts are.
    explicit JobCityHandleObject(bool forCities);
    static std::shared_ptr<JobCityHandleObject> initFromObtainCity(bool forCities) {
        return std::make_shared<JobCityHandleObject>(forCities);
    }

    std::vector<std::shared_ptr<JobResumeModel>> switchResumeArrToModel(const fd::Value& list) const;
    std::vector<std::shared_ptr<JobSearchExperModel>> switchExperArrayToModel(const fd::Value& list) const;
    std::vector<std::shared_ptr<JobSearchAgeModel>> switchArrayToModel(const fd::Value& list) const;

    // Adds one entry per district dictionary: "%@:%@" of its name and its id as a whole number.
    void createArrCountryZoon(const fd::Value& list);
    const std::vector<JobCountryZoonEntry>& returnCountryZoonArr() const { return districts_; }

    // Files each city under the upper-cased first letter of its "py"; other letters are left out.
    void createArr(const fd::Value& list);
    const JobCityLetters& cityZoonDic() const { return cities_; }
    // One letter's cities ("A" to "Z"); empty for any other letter or on a district list.
    const std::vector<JobCityZoonEntry>& bucket(char letter) const;
    void setBucket(char letter, std::vector<JobCityZoonEntry> cities);
    void setReturnCountryZoonArr(std::vector<JobCountryZoonEntry> districts) { districts_ = std::move(districts); }

private:
    bool forCities_;
    std::vector<JobCountryZoonEntry> districts_;
    JobCityLetters cities_;
};
