#pragma once

#include <filesystem>
#include <functional>

#include "engine/render/texture.h"
#include "engine/tasks/task.h"
#include "resources/store/download_queue.h"
#include "resources/store/loaded_asset.h"

namespace qv {

/// Gets one file from wherever it is, and makes an asset of it. It neither merges requests nor remembers results.
/// A callback is called as often as the download queue reports, and otherwise once.
class FileFetcher {
public:
    using OnAsset = std::function<void(const LoadedAsset&)>;

    FileFetcher(AssetLocator& locator, DownloadQueue& downloads) : locator_(locator), downloads_(downloads) {}

    /// The file's bytes, or null; always null for a bundled texture. A file on this device is read inside the call.
    void GetFile(const FileInfoDetail& file, PriorityEnum priority, DownloadQueue::Callback onBytes);

    /// A download that does not give an asset is taken out of the disk cache again.
    void GetAsset(const FileInfoDetail& file, EAssetType type, PriorityEnum priority, render::TextureOptions options,
                  OnAsset onAsset);

    /// A sound from a file on this device, tried again in the next frame while it cannot be read, ten times in all.
    void GetWWWAudio(const std::filesystem::path& path, OnAsset onAsset);
    /// A sound from an address, fetched again in the next frame after a failed transfer, ten times in all.
    void GetUrlAudio(const std::string& url, OnAsset onAsset);

private:
    Task GetBuiltinTexture(FileInfoDetail file, render::TextureOptions options, OnAsset onAsset);
    void GetAudioFile(const FileInfoDetail& file, OnAsset onAsset);
    Task ReadSound(FileInfoDetail file, OnAsset onAsset);
    Task FetchSound(std::string url, OnAsset onAsset);
    Task DecodeSound(FileInfoDetail file, Bytes bytes, OnAsset onAsset);
    void Deliver(const FileInfoDetail& file, const LoadedAsset& decoded, const OnAsset& onAsset);

    AssetLocator& locator_;
    DownloadQueue& downloads_;
    TaskScope tasks_;
};

}  // namespace qv
