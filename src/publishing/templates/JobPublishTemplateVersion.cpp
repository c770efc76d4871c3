/*
 * Checks a published template version and, when it differs from the stored one, downloads an
 * archive and refills the database's category rows from the XML inside it. One object serves as
 * parser delegate for two documents in turn: the small version file, then the unpacked template
 * file, with isVersion telling the callbacks which one they are reading. The check starts on the
 * main thread, while parsing, unpacking and storing run on a background queue. Each step starts
 * the next or calls endCheck, which drops the database objects and lets another check begin.
 */
#include "publishing/templates/JobPublishTemplateVersion.h"

#include "net/HttpTransport.h"
#include "net/IMHTTPClient.h"
#include "foundation/AppFolders.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/RunLoop.h"
#include "publishing/templates/JobTemplateCode.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool tmplIsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Writes the bytes to folder/name through a temporary file in the same folder and a rename,
// so a reader finds the old file or the new one, never a part.
bool tmplWriteAtomically(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::string temp = folder + "/." + name + ".XXXXXX";
    // mkstemp replaces the six X characters in temp itself, so the later rename and unlink use the
    // name that was really created.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal may interrupt the write before any byte is taken, so it is tried again. A short
        // write just moves written forward and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the final name is not given to content still
    // waiting to reach the disk. Empty input skips the loop and yields an empty file.
    bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // close stands left of the && so that it runs even when an earlier step has failed; otherwise
    // the descriptor would leak.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), (folder + "/" + name).c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Reads a regular file of at most maxBytes; nullopt when missing, unreadable or larger.
std::optional<std::string> tmplReadFile(const std::string& path, size_t maxBytes) {
    // O_NONBLOCK keeps the open from hanging if the path is a FIFO; fstat then turns away whatever
    // is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // The size is tested again while reading, because the file can grow after fstat.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

// Returns a pointer into the given vector, valid only as long as that vector is, or null when the
// attribute is absent. An attribute that is present but empty gives a non-null pointer.
const std::string* tmplAttribute(const std::vector<fd::XmlAttribute>& attributes, const char* name) {
    for (const auto& attribute : attributes)
        if (attribute.name == name) return &attribute.value;
    return nullptr;
}

}  // namespace

std::shared_ptr<JobPublishTemplateVersion> JobPublishTemplateVersion::create() {
    return std::make_shared<JobPublishTemplateVersion>();
}

// Drops all trailing slashes, so "base//" becomes "base" and a path can be appended directly.
std::string JobPublishTemplateVersion::templateSite() {
    std::string base = ServiceAddresses::shared().of(ServiceAddresses::kTemplateSite);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

void JobPublishTemplateVersion::checkTemplateVersion() {
    if (!fd::RunLoop::main().isMainThread()) {
        // shared_from_this needs an object already owned by a shared_ptr, which create() provides.
        // The captured self also keeps the object alive until the queued work has run.
        auto self = shared_from_this();
        fd::dispatchMain([self] { self->checkTemplateVersion(); });
        return;
    }
    // exchange sets the flag and returns its former value in one step, so a call during a running
    // check returns here without starting a second one. From this point every way out has to reach
    // endCheck, or later checks would be refused.
    if (checking_.exchange(true)) return;
    const std::string site = templateSite();
    if (!tmplIsWebAddress(site)) {
        endCheck();
        return;
    }
    // The files of the user logged in now, whatever happens to the login meanwhile.
    jobDB = JobPrivateDBManager::create();
    keyValues_ = IMPrivateDatabaseManageObject::create()->keyValueProxy;
    cachesFolder_ = fd::AppFolders::shared().caches();

    auto client = IMHTTPClient::initWithURLParametersDataType(site + kVersionPath, fd::Value(), KdHTTPClient::kXML);
    client->isXMLParser = false;
    auto self = shared_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [self](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (reply.kind != IMHTTPReply::Kind::XMLParser || !reply.parser) {
                self->endCheck();
                return;
            }
            self->isVersion = true;
            self->parserThread(reply.parser);
        },
        [self](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { self->endCheck(); });
}

void JobPublishTemplateVersion::parserThread(std::shared_ptr<fd::XmlSaxParser> parser) {
    auto self = shared_from_this();
    fd::dispatchGlobal([self, parser] { parser->parse(*self); }, fd::QueuePriority::Background);
}

void JobPublishTemplateVersion::parserDidStartDocument(fd::XmlSaxParser&) {
    isParser = true;
    if (isVersion) {
        // Only what this version file says counts.
        templateVersion.reset();
        templateURL.reset();
    }
}

void JobPublishTemplateVersion::parserDidStartElement(fd::XmlSaxParser&, const std::string& name,
                                                      const std::vector<fd::XmlAttribute>& attributes) {
    // Remembered so that the character callback knows which element the text belongs to.
    currentKey = name;
    if (isVersion) {
        // An empty string rather than nullopt marks the element as seen, so an empty "ver" element
        // still counts as a version when the document ends.
        if (name == "ver") templateVersion = std::string();
        if (name == "url") templateURL = std::string();
        return;
    }
    if (name != "hot" && name != "item") return;
    const std::string* title = tmplAttribute(attributes, "t");
    if (!title) return;  // a category without a name cannot be searched or shown
    JobNormalPublishModel model;
    model.typeName = *title;
    if (const auto* id = tmplAttribute(attributes, "id")) model.typeId = *id;
    if (const auto* upper = tmplAttribute(attributes, "c")) model.upTypeName = *upper;
    model.type = name;
    model.typeCode = jobTemplateTypeCode(*title);
    storeRow(model);
}

// Groups inserts into transactions of kRowsPerRun rows. The first row of a run takes the lock and
// begins the transaction, the last one ends it, and a shorter final run is closed by the
// document-end or error callback.
void JobPublishTemplateVersion::storeRow(const JobNormalPublishModel& model) {
    if (!publishProxy_ || !jobDB || !jobDB->db) return;
    SqliteDatabase& handle = *jobDB->db;
    if (runRows_ == 0) {
        // The handle stays open and locked for the run, so the proxy's close after each insert
        // neither ends the transaction nor lets another thread in between.
        runLock_ = handle.lock();
        handle.holdOpen();
        // If the open or BEGIN fails, inRun_ stays false: the inserts are still attempted, and
        // endRun then issues no COMMIT.
        inRun_ = handle.open() && handle.executeUpdate("BEGIN IMMEDIATE");
    }
    publishProxy_->insert_TemplateData(&model);
    if (++runRows_ == kRowsPerRun) endRun();
}

void JobPublishTemplateVersion::endRun() {
    // With no run open there is nothing to close, so the end callbacks can call this
    // unconditionally, also after the version file, which stores no rows.
    if (runRows_ == 0 || !jobDB || !jobDB->db) return;
    SqliteDatabase& handle = *jobDB->db;
    if (inRun_ && !handle.executeUpdate("COMMIT")) handle.executeUpdate("ROLLBACK");
    handle.releaseOpen();
    handle.close();
    // The lock goes last, after the handle is closed, so another thread cannot use the handle
    // while the run is being wound up.
    runLock_ = {};
    runRows_ = 0;
    inRun_ = false;
}

void JobPublishTemplateVersion::parserFoundCharacters(fd::XmlSaxParser&, std::string_view characters) {
    if (!isVersion || !currentKey) return;
    // Appends because a SAX parser may deliver one element's text in several pieces: "1" then "2"
    // gives "12".
    if (*currentKey == "ver" && templateVersion) templateVersion->append(characters);
    if (*currentKey == "url" && templateURL) templateURL->append(characters);
}

// Without the reset, whitespace between elements would be added to the value just read.
void JobPublishTemplateVersion::parserDidEndElement(fd::XmlSaxParser&, const std::string&) { currentKey.reset(); }

void JobPublishTemplateVersion::parserDidEndDocument(fd::XmlSaxParser&) {
    isParser = false;
    endRun();
    if (isVersion && templateVersion) {
        handleVersion();
        return;
    }
    isVersion = false;
    endCheck();
}

void JobPublishTemplateVersion::parserErrorOccurred(fd::XmlSaxParser&, const fd::XmlError&) {
    isParser = false;
    endRun();
    isVersion = false;
    endCheck();
}

void JobPublishTemplateVersion::handleVersion() {
    // Cleared before the archive is fetched, so the same callbacks treat the next document as
    // template rows.
    isVersion = false;
    // Read before the new value is written, since afterwards the two would always compare equal.
    // Any difference in the text counts as a change, with no notion of older or newer.
    const auto stored = keyValues_ ? keyValues_->stringForKey(std::string(kVersionKey)) : std::nullopt;
    if (keyValues_) keyValues_->setValueForKey(templateVersion, std::string(kVersionKey));
    if ((stored && *stored == *templateVersion) || !templateURL || !tmplIsWebAddress(*templateURL)) {
        endCheck();
        return;
    }
    fetchArchive(*templateURL);
}

void JobPublishTemplateVersion::fetchArchive(const std::string& url) {
    URLRequest request(url);
    request.httpMethod = "GET";
    request.timeoutInterval = KdHTTPClient::kDefaultTimeout;
    request.maxReplyBytes = kMaxArchiveBytes;
    auto self = shared_from_this();
    HttpTransport::Handlers handlers;
    handlers.completion = [self](const URLResponse& response, const std::string& body) {
        if (response.statusCode < 200 || response.statusCode > 299 || body.size() > kMaxArchiveBytes) {
            self->endCheck();
            return;
        }
        // Unpacking and file writing go to a background queue, so they do not hold up the thread
        // that delivers the reply.
        fd::dispatchGlobal([self, body] { self->storeArchive(body); }, fd::QueuePriority::Background);
    };
    handlers.failure = [self](const HttpError&) { self->endCheck(); };
    HttpTransport::shared().start(request, std::move(handlers));
}

void JobPublishTemplateVersion::storeArchive(std::string body) {
    if (cachesFolder_.empty() || !fd::AppFolders::ensureFolder(cachesFolder_) ||
        !tmplWriteAtomically(cachesFolder_, kArchiveName, body)) {
        endCheck();
        return;
    }
    bool found = false;
    if (!unpackTemplateFile(cachesFolder_ + "/" + kArchiveName, cachesFolder_, found)) {
        endCheck();
        return;
    }
    auto xml = tmplReadFile(cachesFolder_ + "/" + kTemplateFileName, kMaxTemplateBytes);
    if (!xml || xml->empty()) {
        endCheck();
        return;
    }
    publishProxy_ = jobDB ? jobDB->jobPublishProxy() : nullptr;
    // The old rows are deleted only once a non-empty template file has been read, so a failed
    // write or unpack leaves them in place. Without a proxy the parse still runs to its end, but
    // storeRow ignores the rows.
    if (publishProxy_) publishProxy_->delete_AllData();
    parserThread(std::make_shared<fd::XmlSaxParser>(std::move(*xml)));
}

// Returns false for an archive that cannot be opened, read or written out, and true with found
// still false when the archive is sound but lacks the entry.
bool JobPublishTemplateVersion::unpackTemplateFile(const std::string& archivePath, const std::string& cachesFolder,
                                                   bool& found) {
    found = false;
    unzFile archive = unzOpen64(archivePath.c_str());
    if (!archive) return false;
    // Only this entry, looked up by its exact name; no name from the archive becomes a path.
    const int located = unzLocateFile(archive, kTemplateFileName, 1);
    if (located == UNZ_END_OF_LIST_OF_FILE) {
        unzClose(archive);
        return true;
    }
    bool ok = located == UNZ_OK && unzOpenCurrentFile(archive) == UNZ_OK;
    std::string bytes;
    if (ok) {
        char buffer[65536];
        for (;;) {
            int n = unzReadCurrentFile(archive, buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            // The limit applies to unpacked bytes, since a small archive can expand to far more
            // than its own size.
            if (bytes.size() > kMaxTemplateBytes) {
                ok = false;
                break;
            }
        }
        // A damaged entry fails its check here.
        if (unzCloseCurrentFile(archive) != UNZ_OK) ok = false;
    }
    unzClose(archive);
    if (!ok) return false;
    found = true;
    return tmplWriteAtomically(cachesFolder, kTemplateFileName, bytes);
}

void JobPublishTemplateVersion::endCheck() {
    // The members are released before checking_ is cleared, because a new check may start at once
    // and fill them again.
    publishProxy_.reset();
    jobDB.reset();
    keyValues_.reset();
    checking_ = false;
    auto self = shared_from_this();
    fd::dispatchMain([self] {
        if (self->onCheckEnded) self->onCheckEnded();
    });
}
