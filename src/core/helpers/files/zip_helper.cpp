#include "core/helpers/files/zip_helper.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "core/helpers/files/zip_writer.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"

namespace qv::ZipHelper {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBufferEntryName = ".tmp";
constexpr std::string_view kLeftOutEndings[] = {".meta", ".html", ".idea", ".bat"};

class ZipReader {
public:
    /// The bytes must outlive the reader.
    explicit ZipReader(ByteView bytes) {
        zip_source_t* source =
            bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
        archive_.reset(source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr);
        if (!archive_) {
            zip_source_free(source);
            throw DecodeError("not a zip archive");
        }
    }

    size_t EntryCount() const { return static_cast<size_t>(zip_get_num_entries(archive_.get(), 0)); }

    std::string Name(size_t index) const {
        const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW);
        return name ? name : "";
    }

    /// The size that the entry announces is not trusted.
    Bytes Read(size_t index) const {
        constexpr size_t kChunkSize = 16 * 1024;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive_.get(), index, 0),
                                                                      zip_fclose);
        Bytes data;
        uint8_t chunk[kChunkSize];
        zip_int64_t size = -1;
        while (entry && (size = zip_fread(entry.get(), chunk, kChunkSize)) > 0) {
            data.insert(data.end(), chunk, chunk + size);
        }
        if (size < 0) {
            throw DecodeError(fmt::format("zip entry \"{}\": {}", Name(index),
                                          entry ? zip_file_strerror(entry.get()) : zip_strerror(archive_.get())));
        }
        return data;
    }

private:
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive_{nullptr, zip_discard};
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

void Extract(ByteView archive, const fs::path& folder, std::string_view outName, int64_t guid,
             const ExtractListener& onExtracted) {
    fs::create_directories(folder);
    UnZip(archive, [&](const std::string& name, const Bytes& data) {
        LogService::Log("unZip File Name {0}", name);
        const auto file = SafeJoin(folder, name) ? SafeJoin(folder, OutputName(name, outName, guid)) : std::nullopt;
        if (!file) {
            return;
        }
        LogService::Log("{0}{1}", file->string(), Contains(name, ".") || outName.empty() ? "" : "====here");
        WriteOrThrow(*file, data);
        if (onExtracted) {
            onExtracted(name, *file);
        }
    });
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
            const auto isEnding = [&](std::string_view ending) { return path.native().ends_with(ending); };
            if (std::ranges::none_of(kLeftOutEndings, isEnding)) {
                paths.push_back(path);
            }
        }
        std::sort(paths.begin(), paths.end());
        total += static_cast<int>(paths.size());
        for (const fs::path& path : paths) {
            ++current;
            fs::is_directory(path) ? AddFolder(path) : AddFile(path);
        }
    }

    void AddFile(const fs::path& file) {
        writer.Add(file.lexically_relative(root).string(), ReadOrThrow(file));
        if (onProgress) {
            onProgress(current, total, current >= total);
        }
    }
};

}  // namespace

void UnZip(ByteView archive, const std::function<void(const std::string& name, Bytes data)>& visit) {
    const ZipReader reader(archive);
    for (size_t i = 0; i < reader.EntryCount(); ++i) {
        const std::string name = reader.Name(i);
        if (!name.empty() && !name.ends_with('/') && !name.ends_with('\\')) {
            visit(name, reader.Read(i));
        }
    }
}

void UnZip(ByteView archive, const fs::path& folder, std::string_view outName, int64_t guid) {
    Extract(archive, folder, outName, guid, {});
}

void UnZipFile(const fs::path& file, const fs::path& folder, const ExtractListener& onExtracted) {
    if (fs::exists(file)) {
        Extract(ReadOrThrow(file), folder, {}, kKeepNames, onExtracted);
    }
}

std::vector<Bytes> UnZipBufferList(ByteView archive) {
    std::vector<Bytes> buffers;
    try {
        const ZipReader reader(archive);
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

void CreateZip(const fs::path& folder, const fs::path& zipFile, const ProgressListener& onProgress) {
    FolderZipper zipper{folder, onProgress};
    zipper.AddFolder(folder);
    WriteOrThrow(zipFile, zipper.writer.Finish());
}

}  // namespace qv::ZipHelper
