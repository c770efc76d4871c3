/*
 * Keeps the opening control and its data for a chooser, substituting an empty object for a
 * dictionary that isn't one.
 */
#include "posting/screens/IMPubPersonalizedController.h"

void IMPubPersonalizedController::initWithSenderAndDictionary(const std::shared_ptr<IMPubControlProtocol>& control,
                                                              const fd::Value& dictionary) {
    sender = control;
    pubDictionary = dictionary.is_object() ? dictionary : fd::Value::object();
}
