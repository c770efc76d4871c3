#pragma once

#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "net/report/IMReport.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Screen.h"

#include <memory>
#include <string>

// What the chat's screens and cells share: the screen's width, the string table's texts, event
// reports and the signed-in user's database.
namespace chat {

// The main screen's width in points.
inline double screenWidth() { return ui::Screen::main().bounds().size.width; }

// The string table's text for `key`, the key itself when missing.
inline std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

// Records an event without fields.
inline void report(const std::string& event) { IMReport::shareIntance().logWithDictionary(event, fd::Value()); }

inline std::shared_ptr<IMPrivateDatabaseManageObject> userDb() { return IMPrivateDatabaseManageObject::create(); }

}  // namespace chat
