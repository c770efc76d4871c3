/*
 * Builds a category name's code and writes history rows for published jobs, which carry that same
 * code.
 */
#include "publishing/templates/JobTemplateCode.h"

#include "foundation/Text.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBDraftsProxy.h"

std::string jobTemplateTypeCode(std::string_view name) {
    std::string code(name);
    // A name the transliteration cannot handle is kept as it is and only loses its whitespace.
    if (auto latin = fd::transliterateMandarinToLatin(name)) code = fd::stripDiacritics(*latin);
    return fd::removingWhitespace(code);
}

bool jobTemplateAddHistory(const std::string& typeId, const std::string& typeName) {
    if (!IMMemMgr::sharedInstance().uid.get()) return false;
    JobNormalPublishModel model;
    model.typeId = typeId;
    model.typeName = typeName;
    model.typeCode = jobTemplateTypeCode(typeName);
    // The upper category below is given as empty text, not left unset.
    model.upTypeName = std::string();
    model.type = std::string("history");
    return JobPrivateDBManager::create()->jobPublishProxy()->insert_TemplateData(&model);
}
