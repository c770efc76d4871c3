/*
 * Serves two paths from one mutex-guarded State: a small XML version file and a zip archive held
 * as bytes in memory. The constructor packs the bundled XML once, and the handlers only return
 * strings. Values given to the setters show from the next request, even after install. Version and
 * archive are independent: replacing one leaves the other as it was.
 */
#include "peers/http/publishing/TemplateService.h"

#include "foundation/Bundle.h"

#include <minizip/zip.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace peer {

struct TemplateService::State {
    std::mutex mutex;
    std::string version = kDefaultVersion;
    std::string versionFile;
    std::string archive;
};

TemplateService::TemplateService() : state_(std::make_shared<State>()) {
    state_->archive = zipArchive({{"categorys.xml", bundledTemplates()}});
}

TemplateService::~TemplateService() = default;

std::string TemplateService::bundledTemplates() {
    const std::string path = fd::Bundle::main().pathForResource("categorys", "xml");
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds the archive in a temporary file, since zipOpen64 works on a path, and reads it back as
// bytes. The result is empty when that file cannot be made or opened; an entry that cannot be
// started is left out and the rest still go in.
std::string TemplateService::zipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessel-templates-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    ::close(fd);
    std::string bytes;
    if (zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
        for (const auto& [name, content] : entries) {
            zip_fileinfo info{};
            if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, content.size() > 0xffffffffu) != ZIP_OK)
                continue;
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        // Closing writes the zip's central directory, so the file is read back only after this.
        zipClose(zip, nullptr);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        bytes = out.str();
    }
    ::unlink(path.c_str());
    return bytes;
}

void TemplateService::setVersion(std::string version) {
    std::lock_guard lock(state_->mutex);
    state_->version = std::move(version);
}

void TemplateService::setArchive(std::string bytes) {
    std::lock_guard lock(state_->mutex);
    state_->archive = std::move(bytes);
}

void TemplateService::setVersionFile(std::string xml) {
    std::lock_guard lock(state_->mutex);
    state_->versionFile = std::move(xml);
}

void TemplateService::install(HttpPeer& peer) {
    // The handlers share ownership of the state, so it outlives the service; the peer is held as a
    // bare pointer.
    auto s = state_;
    HttpPeer* site = &peer;
    peer.onHandler("GET", kVersionPath, [s, site](const HttpExchange&) {
        std::lock_guard lock(s->mutex);
        // A version file set whole wins, and the version then has no effect.
        if (!s->versionFile.empty()) return HttpReply::text(s->versionFile, "text/xml");
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<categoryver><ver>" + s->version +
                                "</ver><url>" + site->baseUrl() + kArchivePath + "</url></categoryver>\n";
        return HttpReply::text(xml, "text/xml");
    });
    peer.onHandler("GET", kArchivePath, [s](const HttpExchange&) {
        std::lock_guard lock(s->mutex);
        return HttpReply::text(s->archive, "application/zip");
    });
}

}  // namespace peer
