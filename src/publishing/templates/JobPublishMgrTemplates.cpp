#include "publishing/manager/JobPublishMgr.h"

#include "publishing/templates/JobPublishTemplateVersion.h"

// The manager's template check (the hub calls it at the end of its start-up).
void JobPublishMgr::publishTemplateVersion() {
    if (!dataTemplateVersion) dataTemplateVersion = JobPublishTemplateVersion::create();
    dataTemplateVersion->checkTemplateVersion();
}
