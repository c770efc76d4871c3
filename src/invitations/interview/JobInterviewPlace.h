#pragma once

#include "foundation/ValueFwd.h"

#include <memory>
#include <string>

class IMPubChooseWorkPlaceDelegate;
class IMPubChooseWorkPlaceViewController;
struct IMPubAddressDataModel;

// The interview place both interview forms keep in their chosen values ("cityid", "localid",
// "circleid", "address", "latitude", "longitude") and the work-place chooser they open on it.
namespace JobInterviewPlace {

// The chooser titled for an interview, starting at `address` and the stored coordinates.
std::shared_ptr<IMPubChooseWorkPlaceViewController> chooser(const fd::Value& selected, const std::string& address,
                                                            const std::shared_ptr<IMPubChooseWorkPlaceDelegate>& delegate);

// Writes the chosen place into `selected` (an object afterwards); a missing text removes its
// key. `withNames` also keeps the city, area and business-circle names.
void store(fd::Value& selected, const IMPubAddressDataModel& place, bool withNames);

}  // namespace JobInterviewPlace
