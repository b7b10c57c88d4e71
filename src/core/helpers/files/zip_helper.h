#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/bytes.h"

/// Zip archives; safe on any thread. Unless a function says otherwise, a damaged archive throws DecodeError and a file
/// that cannot be read or written throws std::runtime_error. Extraction skips folder entries, entries without a name
/// and entries that would land outside the target folder, and streams each entry to its file.
namespace qv::ZipHelper {

inline constexpr int64_t kKeepNames = -1;

/// What an archive may unpack to. The defaults are generous for any real map, and stop a bomb before it fills memory
/// or the disk. An archive over any of them is refused whole, as damaged.
struct Limits {
    uint64_t maxUnpackedBytes = uint64_t{2} << 30;  ///< All entries together.
    uint64_t maxEntryBytes = uint64_t{1} << 30;     ///< Any one entry.
    /// Unpacked to packed size, of any one entry and of the whole archive, where they unpack to more than
    /// `kRatioFloor`: many small entries of zeros are held to it as well as one large one.
    uint64_t maxRatio = 200;
    uint64_t maxEntries = 10000;

    static constexpr uint64_t kRatioFloor = uint64_t{1} << 20;
};

/// The limits of this process, which every function below applies. Set them before other threads unpack.
Limits& Settings();

/// The CRC-32 of the zip format, in 0 to 4,294,967,295.
int64_t CalcCRC(ByteView bytes);
/// The same of `count` bytes from `offset`. Throws std::out_of_range for a range that leaves the bytes.
int64_t CalcCRC(ByteView bytes, size_t offset, size_t count);

/// Hands each entry to `visit`, in archive order.
void UnZip(ByteView archive, const std::function<void(const std::string& name, Bytes data)>& visit);

/// Extracts a downloaded archive. An entry without a "." in its name is written as `outName`, unless that is empty.
/// Given a `guid`, the other entries are named for it and keep only their extensions.
void UnZip(ByteView archive, const std::filesystem::path& folder, std::string_view outName, int64_t guid = kKeepNames);

/// Which entries to extract, by their names in the archive.
using EntryFilter = std::function<bool(std::string_view name)>;

/// Extracts an archive from its file, which is read a piece at a time, as the `UnZip` above does with a buffer; only
/// the entries that `wanted` accepts are read and written. The whole archive is still held to the limits.
void UnZipFile(const std::filesystem::path& file, const std::filesystem::path& folder, std::string_view outName,
               const EntryFilter& wanted);

/// Extracts a zip file, if it exists, and reports each file that it has written.
using ExtractListener = std::function<void(const std::string& name, const std::filesystem::path& file)>;
void UnZipFile(const std::filesystem::path& file, const std::filesystem::path& folder,
               const ExtractListener& onExtracted = {});

/// The data of all entries, one by one or joined. These two log a failure and return the entries before it.
std::vector<Bytes> UnZipBufferList(ByteView archive);
Bytes UnZipBuffer(ByteView archive);

/// An archive with an entry ".tmp" for each buffer.
Bytes ZipBuffer(ByteView data);
Bytes ZipBufferList(const std::vector<Bytes>& buffers);
/// An archive of the entries, under their names, in that order.
Bytes ZipEntries(const std::vector<std::pair<std::string, Bytes>>& entries);

/// Zips a folder tree, leaving out whatever ends with ".meta", ".html", ".idea" or ".bat". Progress is reported after
/// each file; it counts folders too, and `total` grows as they are found.
using ProgressListener = std::function<void(int current, int total, bool finished)>;
void CreateZip(const std::filesystem::path& folder, const std::filesystem::path& zipFile,
               const ProgressListener& onProgress = {});

}  // namespace qv::ZipHelper
