/*
 * Reads whole files, replaces files in one step, and checks relative names that are to be joined
 * to a folder. A write goes to a temporary file beside its target, is synced, and is then renamed
 * over it. The temporary name carries the process id, by which `RemoveAbandonedWrites` later tells
 * leftovers from writes under way, so the two must agree on its format.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>

#include "engine/base/console.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kOwnerOnlyMode = 0600;
// The process's umask narrows this: with 022 the file gets 0644.
constexpr mode_t kEveryoneMode = 0666;

template <class Container>
std::optional<Container> ReadWhole(const fs::path& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    // The parentheses matter: they make `size` zero elements, where braces could make a list of
    // two.
    Container content(size, 0);
    std::ifstream file(path, std::ios::binary);
    // A file that shrank since its size was taken fails here; one that grew is cut at the old
    // size. An empty file succeeds with empty content.
    if (!file.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return content;
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteAndSync(int file, ByteView content) {
    while (!content.empty()) {
        const ssize_t written = write(file, content.data(), content.size());
        if (written >= 0) {
            // `write` may take only a part: after 4 of 10 bytes, the loop goes on with the other
            // 6. An interrupted call is simply repeated.
            content = content.subspan(static_cast<size_t>(written));
        } else if (errno != EINTR) {
            return LastError();
        }
    }
    // Synced before the rename, or a crash could leave the new name on a file whose data never
    // reached the disk.
    return fdatasync(file) == 0 ? std::error_code() : LastError();
}

constexpr std::string_view kAsidePrefix = ".writing-";

std::error_code Replace(const fs::path& path, ByteView content, FileAccess access) {
    static std::atomic<uint64_t> serial = 0;
    fs::path aside;
    int file = -1;
    do {
        // Placed in the target's own folder because a rename cannot cross file systems. The shared
        // counter gives concurrent writes different names, such as ".writing-1234-1" and
        // ".writing-1234-2".
        aside = path.parent_path() / fmt::format("{}{}-{}", kAsidePrefix, getpid(), ++serial);
        // `O_EXCL` refuses a name that exists, perhaps left by an earlier process with the same
        // id, and the loop then tries the next number.
        file = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    access == FileAccess::OwnerOnly ? kOwnerOnlyMode : kEveryoneMode);
    } while (file < 0 && errno == EEXIST);
    if (file < 0) {
        return LastError();
    }

    std::error_code error = WriteAndSync(file, content);
    // Always closes the file, but keeps the first error if there was one.
    if (close(file) != 0 && !error) {
        error = LastError();
    }
    if (!error) {
        fs::rename(aside, path, error);
    }
    if (error) {
        unlink(aside.c_str());
    }
    return error;
}

}  // namespace

std::optional<Bytes> ReadFile(const fs::path& path) {
    return ReadWhole<Bytes>(path);
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
    return ReadWhole<std::string>(path);
}

void RemoveAbandonedWrites(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kAsidePrefix)) continue;
        const std::string_view rest = std::string_view(name).substr(kAsidePrefix.size());
        pid_t writer = 0;
        const auto [end, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
        // ".writing-1234-7" gives writer 1234 with `end` at the second dash. Ids of zero or less
        // are skipped, since `kill` would take them for process groups.
        if (parsed != std::errc() || end == rest.data() + rest.size() || *end != '-' || writer <= 0) continue;
        // Signal 0 only asks whether the process exists. Only `ESRCH` proves it gone; another
        // user's process gives `EPERM`. Files of this process are kept, as another thread may be
        // writing them.
        if (writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
        fs::remove(entry.path(), error);
    }
}

bool WriteFileAtomically(const fs::path& path, ByteView content, FileAccess access) {
    std::error_code error;
    // A bare file name has no parent, and creating an empty path would fail.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), error);
    }
    if (!error) {
        error = Replace(path, content, access);
    }
    if (error) {
        console::Error("Cannot write {}: {}", path.string(), error.message());
    }
    return !error;
}

bool WriteFileAtomically(const fs::path& path, std::string_view content, FileAccess access) {
    return WriteFileAtomically(path, AsBytes(content), access);
}

std::optional<fs::path> SafeJoin(const fs::path& folder, std::string_view name) {
    std::string text(name);
    // Done before the path is split, so that "..\x" is seen as having a ".." step.
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path relative(text);
    if (text.find('\0') != std::string::npos || relative.is_absolute() ||
        std::find(relative.begin(), relative.end(), "..") != relative.end()) {
        return std::nullopt;
    }
    // Works on the text alone, so nothing has to exist: "a/./b//c" becomes "a/b/c", and "./"
    // becomes ".", which is refused below.
    const fs::path normal = relative.lexically_normal();
    if (normal.empty() || normal == ".") {
        return std::nullopt;
    }
    return folder / normal;
}

}  // namespace qv
