/*
 * Unpacks zip archives through libzip and packs them through ZipWriter. Unpacking builds a
 * ZipReader with a copy of Settings(); it checks the announced sizes on construction and counts
 * the real ones in Stream. Extraction to a folder goes through Extract, which first plans the
 * target paths and then streams entry after entry through FileInTheMaking, so that an unfinished
 * file never stands under its final name. The buffer functions collect entries in memory instead.
 * CreateZip walks a folder with FolderZipper, holds the whole archive in memory and writes it at
 * the end.
 */
#include "core/helpers/files/zip_helper.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "core/helpers/digest.h"
#include "core/helpers/files/zip_writer.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"

namespace qv::ZipHelper {
namespace {

namespace fs = std::filesystem;

// Entries of a buffer archive share this name and are told apart by position alone. Extract
// refuses such an archive from two entries on, as both would land on one file; UnZipBufferList
// reads it back.
constexpr std::string_view kBufferEntryName = ".tmp";
constexpr std::string_view kLeftOutEndings[] = {".meta", ".html", ".idea", ".bat"};

/// Reads an archive within the limits. What the archive announces of its sizes is checked before anything is
/// unpacked, and what really comes out is counted as it comes.
class ZipReader {
public:
    /// The bytes must outlive the reader.
    ZipReader(ByteView bytes, const Limits& limits) : limits_(limits), packed_(bytes.size()) {
        zip_source_t* source =
            bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
        archive_.reset(source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr);
        if (!archive_) {
            // Opening takes over the source only when it succeeds; after a failure it still
            // belongs to the caller. Freeing null does nothing, which covers empty input.
            zip_source_free(source);
            throw DecodeError("not a zip archive");
        }
        CheckAnnounced();
    }

    /// Reads the file as it goes, never whole.
    ZipReader(const fs::path& file, const Limits& limits) : limits_(limits) {
        std::error_code error;
        packed_ = fs::file_size(file, error);
        if (error) throw std::runtime_error(fmt::format("cannot read {}: {}", file.string(), error.message()));
        int code = 0;
        // An empty file is not opened at all: the code stays 0, and the file counts as damaged,
        // not as unreadable.
        archive_.reset(packed_ == 0 ? nullptr : zip_open(file.c_str(), ZIP_RDONLY, &code));
        if (!archive_) {
            if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) throw std::runtime_error("cannot read " + file.string());
            throw DecodeError("not a zip archive");
        }
        CheckAnnounced();
    }

    size_t EntryCount() const { return static_cast<size_t>(zip_get_num_entries(archive_.get(), 0)); }

    std::string Name(size_t index) const {
        // A name that cannot be read becomes an empty one, which makes extraction skip the entry.
        const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW);
        return name ? name : "";
    }

    /// Hands the entry's bytes to `sink` a piece at a time. The size that the entry announces is not trusted.
    void Stream(size_t index, const std::function<void(ByteView)>& sink) {
        constexpr size_t kChunkSize = 64 * 1024;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive_.get(), index, 0),
                                                                      zip_fclose);
        Bytes chunk(kChunkSize);
        uint64_t taken = 0;
        // Starting below zero makes an entry that fails to open end in the error branch. An empty
        // entry reads 0 at once and passes without a call to the sink.
        zip_int64_t size = -1;
        while (entry && (size = zip_fread(entry.get(), chunk.data(), chunk.size())) > 0) {
            taken += static_cast<uint64_t>(size);
            unpacked_ += static_cast<uint64_t>(size);
            // Both checks come before the sink, so a piece that breaks a limit is never handed on.
            // The total runs over all entries that this reader has streamed.
            CheckEntrySize(index, taken);
            CheckTotal(unpacked_);
            sink(ByteView(chunk).first(static_cast<size_t>(size)));
        }
        if (size < 0) {
            throw DecodeError(fmt::format("zip entry \"{}\": {}", Name(index),
                                          entry ? zip_file_strerror(entry.get()) : zip_strerror(archive_.get())));
        }
    }

    Bytes Read(size_t index) {
        Bytes data;
        Stream(index, [&](ByteView piece) { data.insert(data.end(), piece.begin(), piece.end()); });
        return data;
    }

private:
    /// What the archive says of its sizes, before anything is unpacked.
    void CheckAnnounced() const {
        if (EntryCount() > limits_.maxEntries) {
            throw DecodeError(
                fmt::format("the archive has {} entries, more than {}", EntryCount(), limits_.maxEntries));
        }
        uint64_t announced = 0;
        for (size_t index = 0; index < EntryCount(); ++index) {
            zip_stat_t stat;
            if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) {
                throw DecodeError(fmt::format("zip entry {}: {}", index, zip_strerror(archive_.get())));
            }
            // An entry may leave its size out; Stream still counts what it unpacks to.
            if ((stat.valid & ZIP_STAT_SIZE) == 0) continue;
            CheckEntrySize(index, stat.size);
            announced += stat.size;
            CheckTotal(announced);
        }
    }

    void CheckEntrySize(size_t index, uint64_t size) const {
        if (size > limits_.maxEntryBytes) {
            throw DecodeError(
                fmt::format("zip entry \"{}\" unpacks to more than {} bytes", Name(index), limits_.maxEntryBytes));
        }
        // Small files of repeated bytes pack very well and are let through up to 1 MiB. Above
        // that, an entry packed to 10,000 bytes may unpack to 2,000,000 at the default ratio of
        // 200, and an entry without a known packed size is refused.
        if (size <= Limits::kRatioFloor) return;
        zip_stat_t stat;
        if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_COMP_SIZE) == 0 ||
            size > limits_.maxRatio * std::max<uint64_t>(stat.comp_size, 1)) {
            throw DecodeError(fmt::format("zip entry \"{}\" unpacks to more than {} times its packed size", Name(index),
                                          limits_.maxRatio));
        }
    }

    void CheckTotal(uint64_t size) const {
        if (size > limits_.maxUnpackedBytes) {
            throw DecodeError(fmt::format("the archive unpacks to more than {} bytes", limits_.maxUnpackedBytes));
        }
        if (size > Limits::kRatioFloor && size > limits_.maxRatio * std::max<uint64_t>(packed_, 1)) {
            throw DecodeError(
                fmt::format("the archive unpacks to more than {} times its packed size", limits_.maxRatio));
        }
    }

    const Limits limits_;
    uint64_t packed_ = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive_{nullptr, zip_discard};
    uint64_t unpacked_ = 0;
};

/// A file that is written a piece at a time beside its place, and takes that place only when complete.
class FileInTheMaking {
public:
    explicit FileInTheMaking(fs::path file) : file_(std::move(file)) {
        fs::create_directories(file_.parent_path());
        // The working file lies in the target's own folder, so the rename in Finish stays within
        // one folder. The process id keeps two processes that unpack to the same place from
        // writing into one file.
        aside_ = file_;
        aside_ += fmt::format(".unpacking-{}", getpid());
        stream_.open(aside_, std::ios::binary | std::ios::trunc);
        if (!stream_) throw std::runtime_error("cannot write " + aside_.string());
    }
    FileInTheMaking(const FileInTheMaking&) = delete;
    FileInTheMaking& operator=(const FileInTheMaking&) = delete;
    ~FileInTheMaking() {
        // Finish clears this path once the file is in place; until then, also when an exception
        // unwinds, the working file is removed.
        if (aside_.empty()) return;
        stream_.close();
        std::error_code ignored;
        fs::remove(aside_, ignored);
    }

    void Write(ByteView piece) {
        stream_.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        if (!stream_) throw std::runtime_error("cannot write " + aside_.string());
    }

    void Finish() {
        // Closing flushes what is still buffered, so a full disk may show only here, before the
        // rename replaces an older file.
        stream_.close();
        if (stream_.fail()) throw std::runtime_error("cannot write " + aside_.string());
        fs::rename(aside_, file_);
        aside_.clear();
    }

private:
    fs::path file_;
    fs::path aside_;
    std::ofstream stream_;
};

Bytes ReadOrThrow(const fs::path& file) {
    auto bytes = ReadFile(file);
    if (!bytes) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::move(*bytes);
}

void WriteOrThrow(const fs::path& file, ByteView data) {
    if (!WriteFileAtomically(file, data)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

bool IsFolderOrNameless(std::string_view name) {
    return name.empty() || name.ends_with('/') || name.ends_with('\\');
}

// Picks the name that an entry is written under; outName goes before guid. With guid 42,
// "img/icon.png" becomes "42.png" and loses its folder, and "scene" becomes outName, or "42" if
// that is empty. With kKeepNames, "img/icon.png" stays as it is.
std::string OutputName(const std::string& entryName, std::string_view outName, int64_t guid) {
    const size_t dot = entryName.rfind('.');
    if (dot == std::string::npos && !outName.empty()) {
        return std::string(outName);
    }
    if (guid == kKeepNames) {
        return entryName;
    }
    return std::to_string(guid) + (dot == std::string::npos ? "" : entryName.substr(dot));
}

// A limit or damage met while streaming stops the extraction: the current file is dropped, and
// those finished before it stay.
void Extract(ZipReader& reader, const fs::path& folder, std::string_view outName, int64_t guid,
             const ExtractListener& onExtracted, const EntryFilter& wanted = {}) {
    // Where each entry goes. Two that would land on one file are refused before anything is written: otherwise an
    // extra entry without an extension would take the scene's place.
    std::vector<std::optional<fs::path>> files(reader.EntryCount());
    std::map<fs::path, std::string> takenBy;
    for (size_t index = 0; index < files.size(); ++index) {
        const std::string name = reader.Name(index);
        // The entry's own name must stay inside the folder even where another name replaces it, so
        // "../a.png" is skipped although guid 42 would turn it into "42.png".
        if (IsFolderOrNameless(name) || !SafeJoin(folder, name) || (wanted && !wanted(name))) continue;
        files[index] = SafeJoin(folder, OutputName(name, outName, guid));
        if (!files[index]) continue;
        // With a guid, two entries of one extension collide here: "a.png" and "b.png" both become
        // "42.png".
        const auto [taken, isFree] = takenBy.emplace(*files[index], name);
        if (!isFree) {
            throw DecodeError(fmt::format("zip entries \"{}\" and \"{}\" would both be written as {}", taken->second,
                                          name, files[index]->filename().string()));
        }
    }
    fs::create_directories(folder);
    for (size_t index = 0; index < files.size(); ++index) {
        if (!files[index]) continue;
        const fs::path& file = *files[index];
        const std::string name = reader.Name(index);
        LogService::Log("unZip File Name {0}", name);
        LogService::Log("{0}{1}", file.string(), Contains(name, ".") || outName.empty() ? "" : "====here");
        FileInTheMaking written(file);
        reader.Stream(index, [&](ByteView piece) { written.Write(piece); });
        written.Finish();
        if (onExtracted) {
            onExtracted(name, file);
        }
    }
}

struct FolderZipper {
    const fs::path& root;
    const ProgressListener& onProgress;
    ZipWriter writer{ZipWriter::kBestLevel};
    int current = 0;
    int total = 0;

    void AddFolder(const fs::path& folder) {
        std::vector<fs::path> paths;
        for (const fs::path& path : fs::directory_iterator(folder)) {
            // The ending is matched on the whole path, so a folder named ".idea" is left out with
            // all that it holds.
            const auto isEnding = [&](std::string_view ending) { return path.native().ends_with(ending); };
            if (std::ranges::none_of(kLeftOutEndings, isEnding)) {
                paths.push_back(path);
            }
        }
        // Directory iteration has no fixed order; sorting gives the same tree the same entry order
        // each time.
        std::sort(paths.begin(), paths.end());
        // Siblings are counted before the first of them is visited. For a file "a" and a folder
        // "b" that holds "c", the reports are 1 of 2 and then 3 of 3; the folder takes number 2
        // without a report.
        total += static_cast<int>(paths.size());
        for (const fs::path& path : paths) {
            ++current;
            fs::is_directory(path) ? AddFolder(path) : AddFile(path);
        }
    }

    void AddFile(const fs::path& file) {
        // Entry names are relative to the root: under "/maps/7", the file "/maps/7/img/x.png" is
        // stored as "img/x.png".
        writer.Add(file.lexically_relative(root).string(), ReadOrThrow(file));
        if (onProgress) {
            onProgress(current, total, current >= total);
        }
    }
};

}  // namespace

int64_t CalcCRC(ByteView bytes) {
    return Crc32(bytes);
}

int64_t CalcCRC(ByteView bytes, size_t offset, size_t count) {
    // Comparing with what is left after the offset avoids the sum of offset and count, which could
    // wrap. Of 10 bytes, 3 from offset 8 are refused, as 2 are left; 0 from offset 10 are allowed.
    if (offset > bytes.size() || count > bytes.size() - offset) {
        throw std::out_of_range(fmt::format("{} bytes from {} leave the {} bytes", count, offset, bytes.size()));
    }
    return Crc32(bytes.subspan(offset, count));
}

Limits& Settings() {
    static Limits limits;
    return limits;
}

void UnZip(ByteView archive, const std::function<void(const std::string& name, Bytes data)>& visit) {
    ZipReader reader(archive, Settings());
    for (size_t i = 0; i < reader.EntryCount(); ++i) {
        const std::string name = reader.Name(i);
        if (!IsFolderOrNameless(name)) visit(name, reader.Read(i));
    }
}

void UnZip(ByteView archive, const fs::path& folder, std::string_view outName, int64_t guid) {
    ZipReader reader(archive, Settings());
    Extract(reader, folder, outName, guid, {});
}

void UnZipFile(const fs::path& file, const fs::path& folder, std::string_view outName, const EntryFilter& wanted) {
    ZipReader reader(file, Settings());
    Extract(reader, folder, outName, kKeepNames, {}, wanted);
}

void UnZipFile(const fs::path& file, const fs::path& folder, const ExtractListener& onExtracted) {
    if (fs::exists(file)) {
        ZipReader reader(file, Settings());
        Extract(reader, folder, {}, kKeepNames, onExtracted);
    }
}

std::vector<Bytes> UnZipBufferList(ByteView archive) {
    std::vector<Bytes> buffers;
    try {
        ZipReader reader(archive, Settings());
        // A damaged entry throws inside Read, before it is added, so no partial buffer gets in.
        // Folder entries are not skipped here, so positions match those in the archive.
        for (size_t i = 0; i < reader.EntryCount(); ++i) buffers.push_back(reader.Read(i));
    } catch (const DecodeError& error) {
        LogService::LogError("ZipHelper.UnZipBuffer--->>>{0}", error.what());
    }
    return buffers;
}

Bytes UnZipBuffer(ByteView archive) {
    Bytes joined;
    for (const Bytes& buffer : UnZipBufferList(archive)) joined.insert(joined.end(), buffer.begin(), buffer.end());
    return joined;
}

Bytes ZipBuffer(ByteView data) {
    ZipWriter writer;
    writer.Add(kBufferEntryName, data);
    return writer.Finish();
}

Bytes ZipBufferList(const std::vector<Bytes>& buffers) {
    ZipWriter writer(ZipWriter::kBestLevel);
    for (const Bytes& buffer : buffers) writer.Add(kBufferEntryName, buffer);
    return writer.Finish();
}

Bytes ZipEntries(const std::vector<std::pair<std::string, Bytes>>& entries) {
    ZipWriter writer(ZipWriter::kBestLevel);
    for (const auto& [name, content] : entries) writer.Add(name, content);
    return writer.Finish();
}

void CreateZip(const fs::path& folder, const fs::path& zipFile, const ProgressListener& onProgress) {
    FolderZipper zipper{folder, onProgress};
    zipper.AddFolder(folder);
    // The last progress report comes before this write, which may still fail.
    WriteOrThrow(zipFile, zipper.writer.Finish());
}

}  // namespace qv::ZipHelper
