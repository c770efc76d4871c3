#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <string>
#include <vector>

class IMDeskSaveImageModel : public IMDataBaseModelObject {
public:
    double time = 0;
    OptString sendResult;
    OptString fileName;
    OptString uid;
};

// Pictures sent from the workbench and their upload outcome (DeskImageTable).
class IMDeskSaveImageProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "DeskImageTable";

    bool createTab();
    bool saveImageData(const IMDeskSaveImageModel* row);
    bool reSetImageSendResWithFileName(const OptString& fileName, const std::string& sendResult);
    bool deleteImageData(const OptString& fileName);
    // The user's 20 newest (file name and result only), then one trim step.
    std::vector<std::shared_ptr<IMDeskSaveImageModel>> selectAllDeskImageWithUid(const std::string& uid);
    void deleteImageWithUid(const std::string& uid);
};
