#include "platform/engine/PrefsFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace chicane {
namespace fs = std::filesystem;

namespace {
// The first 16 bytes of every SQLite database file.
constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
}  // namespace

PrefsFile::Kind PrefsFile::Classify(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return Kind::Missing;
    if (fs::is_directory(st)) return Kind::Folder;
    if (!fs::is_regular_file(st)) return Kind::Special;
    if (fs::file_size(path, ec) == 0 && !ec) return Kind::Empty;
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    // A file that cannot be read at all is left to the database to report (it may be a permission).
    if (!in && in.gcount() == 0) return Kind::Database;
    return in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0 ? Kind::Database
                                                                                     : Kind::NotAStore;
}

std::string PrefsFile::RefusalOfBytes(const std::string& bytes) {
    if (bytes.empty() ||
        (bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0))
        return "";
    return Refusal(Kind::NotAStore);
}

std::string PrefsFile::Refusal(Kind kind) {
    switch (kind) {
        case Kind::Folder:
            return "it is a folder";
        case Kind::Special:
            return "it is not a file (a device, a pipe or a socket)";
        case Kind::NotAStore:
            return "it is not a settings store (not an SQLite database)";
        default:
            return "";
    }
}

bool PrefsFile::SchemaMatches(const std::vector<Column>& columns) {
    if (columns.size() != 3) return false;
    bool key = false, kind = false, value = false;
    for (const Column& c : columns) {
        if (c.name == "key" && c.primaryKey == 1)
            key = true;
        else if (c.name == "kind" && c.primaryKey == 0)
            kind = true;
        else if (c.name == "value" && c.primaryKey == 0)
            value = true;
    }
    return key && kind && value;
}

namespace {
// Renames without ever replacing what is at `to`. False with errno EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // A browser page: one game alone on its file system, which has neither call below; nothing can take
    // the name between the look and the rename.
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails on a taken name just as well.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}
}  // namespace

std::string PrefsFile::MoveAside(const std::string& path, std::string& why) {
    const std::string base = path + ".unreadable-" + std::to_string(std::time(nullptr));
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (RenameNoReplace(path, aside)) {
            // The log may hold the last writes of the old store: it stays with it. The index beside it
            // is rebuilt from the log and goes.
            RenameNoReplace(path + "-wal", aside + "-wal");
            std::error_code ec;
            fs::remove(path + "-shm", ec);
            return aside;
        }
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return "";
        }
    }
    why = "every name for a kept copy is taken";
    return "";
}

bool PrefsFile::NamesStore(const std::string& file, const std::string& storePath) {
    if (file.empty() || storePath.empty() || storePath == ":memory:") return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path store = fs::weakly_canonical(fs::absolute(storePath, ec), ec);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path companion = store;
        companion += suffix;
        if (f == companion) return true;
        if (fs::exists(f, ec) && fs::exists(companion, ec) && fs::equivalent(f, companion, ec)) return true;
    }
    return false;
}

}  // namespace chicane
