/*
 * Builds model objects from the dictionaries of a reply list and sorts zone records for the
 * choosers. The three switch methods share modelsOf and keep nothing, while createArrCountryZoon
 * and createArr add to the object's own lists. The flag given at construction decides which of
 * those two has an effect; the other returns at once.
 */
#include "positions/cities/JobCityHandleObject.h"

#include "foundation/Value.h"
#include "resumes/filters/JobSearchAgeModel.h"
#include "resumes/filters/JobSearchExperModel.h"
#include "storage/models/JobResumeModel.h"

namespace {

// "%@" of a missing value.
const char* const kNullText = "(null)";

// Keeps the order of the list. Anything but an array gives an empty vector, and entries that are
// not objects are passed over, so positions in the result may differ from those in the list.
template <class Model, class Make>
std::vector<std::shared_ptr<Model>> modelsOf(const fd::Value& list, Make make) {
    std::vector<std::shared_ptr<Model>> models;
    if (!list.is_array()) return models;
    for (const auto& entry : list)
        if (entry.is_object()) models.push_back(make(entry));
    return models;
}

}  // namespace

JobCityHandleObject::JobCityHandleObject(bool forCities) : forCities_(forCities) {
    if (!forCities) return;
    // Indexing a std::map creates the missing key, so this alone makes 26 empty lists.
    for (char letter = 'A'; letter <= 'Z'; ++letter) cities_[std::string(1, letter)];
}

std::vector<std::shared_ptr<JobResumeModel>> JobCityHandleObject::switchResumeArrToModel(const fd::Value& list) const {
    return modelsOf<JobResumeModel>(list, [](const fd::Value& d) { return JobResumeModel::initWithDictionary(d); });
}

std::vector<std::shared_ptr<JobSearchExperModel>> JobCityHandleObject::switchExperArrayToModel(
    const fd::Value& list) const {
    return modelsOf<JobSearchExperModel>(list,
                                         [](const fd::Value& d) { return JobSearchExperModel::initWithDictionary(d); });
}

std::vector<std::shared_ptr<JobSearchAgeModel>> JobCityHandleObject::switchArrayToModel(const fd::Value& list) const {
    return modelsOf<JobSearchAgeModel>(list, [](const fd::Value& d) { return JobSearchAgeModel::initWithDictionary(d); });
}

void JobCityHandleObject::createArrCountryZoon(const fd::Value& list) {
    // Entries are appended, so a second call with the same list adds its districts again.
    if (forCities_ || !list.is_array()) return;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        auto model = IMBaseObjectModel::initWithDictionary<JobCountryZoonModel>(entry);
        // A missing id, like one that is no number, counts as 0.
        const std::string id = std::to_string(model->districtid.value_or(0));
        // Name "X" with id 12 gives "X:12"; an entry with neither gives "(null):0".
        districts_.emplace_back(model->districtname.value_or(kNullText) + ":" + id, model);
    }
}

void JobCityHandleObject::createArr(const fd::Value& list) {
    if (!forCities_ || !list.is_array()) return;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        auto model = IMBaseObjectModel::initWithDictionary<JobCityZoonModel>(entry);
        const std::string py = model->py.value_or("");
        // A city without "py" has no letter to go under and is dropped.
        if (py.empty()) continue;
        char letter = py[0];
        // For "beijing", 'b' - 'a' + 'A' is 'B', so the city joins list "B".
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') continue;
        cities_[std::string(1, letter)].emplace_back(model->cityname.value_or(kNullText), model);
    }
}

const std::vector<JobCityZoonEntry>& JobCityHandleObject::bucket(char letter) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::vector<JobCityZoonEntry> none;
    auto found = cities_.find(std::string(1, letter));
    return found == cities_.end() ? none : found->second;
}

void JobCityHandleObject::setBucket(char letter, std::vector<JobCityZoonEntry> cities) {
    // The range check keeps other keys out of the map; the given list replaces the letter's old
    // one.
    if (letter < 'A' || letter > 'Z') return;
    cities_[std::string(1, letter)] = std::move(cities);
}
