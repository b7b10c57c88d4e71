/*
 * Gets the bytes of one file by the route that its FileInfoDetail flags select, and decodes them
 * into an asset. Pictures, texts and resource files go through GetFile and Decode, and bundled
 * textures through a background job. Sounds have a path of their own that ends in DecodeSound,
 * whether they come from disk, the download queue or an address. The coroutines take their
 * parameters by value, because the caller's objects may be gone after the first wait.
 */
#include "resources/store/file_fetcher.h"

#include "core/runtime/log_service.h"
#include "engine/audio/clip.h"
#include "engine/base/decode_error.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/tasks/background.h"
#include "resources/store/asset_decoding.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/asset_locator.h"

namespace qv {
namespace {

constexpr int kSoundTries = 10;

LoadedAsset Decode(const FileInfoDetail& file, const Bytes& bytes, EAssetType type, render::TextureOptions options) {
    if (type == EAssetType::String) return std::make_shared<std::string>(AsText(bytes));
    // Only a source picture is decoded as a plain image. A Texture2D without DetailIsSourceFile,
    // or any other type such as Mesh, is read as a resource file.
    if (type != EAssetType::Texture2D || !file.DetailIsSourceFile) return LoadQVData(bytes, type, options);
    const render::TexturePtr texture = CreateTexture2D(bytes, options);
    if (texture) texture->name = file.DetailAssetId;
    return texture;
}

/// The picture in the id's bundle or, where there is no bundle, the engine's built-in picture of the same name.
std::optional<Bytes> ReadBuiltinPicture(const FileInfoDetail& file) {
    // With the error code, exists does not throw, and a path that cannot be checked counts as
    // absent, so the built-in picture is tried.
    if (std::error_code error; !std::filesystem::exists(file.DetailFilePath, error)) {
        const auto plain = SafeJoin(ContentFolder() / "builtin", file.DetailId + ".png");
        if (auto picture = plain ? ReadFile(*plain) : std::nullopt) return picture;
    } else if (const auto bundle = Bundle::Load(file.DetailFilePath)) {
        // Only the first asset of a bundle is used. A bundle that loads but is empty is logged
        // here, while one that does not load falls through to the message at the end.
        if (!bundle->Assets().empty()) return bundle->Assets().front().content;
        LogService::Log("AssetBundle Load Assets Error:{0}", file.DetailFilePath);
        return std::nullopt;
    }
    LogService::Log("Load AssetBundle Error:{0}", file.DetailFilePath);
    return std::nullopt;
}

audio::ClipPtr MakeSound(const FileInfoDetail& file, const Bytes& bytes) {
    // A body of 0 or 1 byte never reaches the decoder and gives null like a failed decode.
    if (bytes.size() <= 1) {
        LogService::Log("Audio File Size 1 Byte,File Name = {0}", file.DetailFilePath);
        return nullptr;
    }
    // A DecodeError becomes null here, so the background job ends normally and Deliver still runs
    // to evict the file and answer the caller.
    try {
        return audio::Clip::Decode(bytes, file.DetailAssetId);
    } catch (const DecodeError& error) {
        LogService::Log("{0}: {1}", file.DetailAssetId, error.what());
        return nullptr;
    }
}

}  // namespace

void FileFetcher::GetFile(const FileInfoDetail& file, PriorityEnum priority, DownloadQueue::Callback onBytes) {
    if (file.DetailId.empty() || file.DetailIsAB) return onBytes(nullptr);
    if (file.DetailIsServer) {
        // Only a request without a priority of its own is changed, and only for source files; a
        // priority the caller chose stands.
        if (priority == PriorityEnum::None && file.DetailIsSourceFile) priority = PriorityEnum::After;
        return downloads_.AddDownTask(file, priority, std::move(onBytes));
    }
    const std::optional<Bytes> bytes = ReadFile(file.DetailFilePath);
    // Reported before the bytes are handed over, and only for local files; built-in content is
    // read the same way but not reported.
    if (bytes && file.DetailIsLocal) AssetHooks::Get().assetSettled.EmitGuarded(file.DetailId);
    onBytes(bytes ? &*bytes : nullptr);
}

void FileFetcher::GetAsset(const FileInfoDetail& file, EAssetType type, PriorityEnum priority,
                           render::TextureOptions options, OnAsset onAsset) {
    if (file.DetailId.empty()) return onAsset({});
    // Tested before the bundle flag and without passing the priority on, so sounds take their own
    // path whatever the caller asked for.
    if (type == EAssetType::AudioClip) return GetAudioFile(file, std::move(onAsset));
    if (file.DetailIsAB) {
        tasks_.Start(GetBuiltinTexture(file, options, std::move(onAsset)));
        return;
    }
    // The file is copied into the callback because a download answers later. The callback can run
    // more than once, so it must not move onAsset away.
    GetFile(file, priority, [this, file, type, options, onAsset = std::move(onAsset)](const Bytes* bytes) {
        bytes ? Deliver(file, Decode(file, *bytes, type, options), onAsset) : onAsset({});
    });
}

void FileFetcher::Deliver(const FileInfoDetail& file, const LoadedAsset& decoded, const OnAsset& onAsset) {
    // Evicting before the answer means that a caller who asks again from its callback does not
    // meet the same undecodable bytes. Files that are not server files are left alone.
    if (!decoded && file.DetailIsServer) locator_.Evict(file.DetailId);
    onAsset(decoded);
}

Task FileFetcher::GetBuiltinTexture(FileInfoDetail file, render::TextureOptions options, OnAsset onAsset) {
    // Reading and decoding run in the background job, while onAsset is called outside it, after
    // the wait.
    onAsset(co_await RunInBackground([file, options] {
        const std::optional<Bytes> picture = ReadBuiltinPicture(file);
        return picture ? Decode(file, *picture, EAssetType::Texture2D, options) : LoadedAsset{};
    }));
}

void FileFetcher::GetAudioFile(const FileInfoDetail& file, OnAsset onAsset) {
    if (!file.DetailIsServer) {
        tasks_.Start(ReadSound(file, std::move(onAsset)));
        return;
    }
    downloads_.AddDownTask(file, PriorityEnum::Frist, [this, file, onAsset = std::move(onAsset)](const Bytes* bytes) {
        if (!bytes) return onAsset({});
        // The task takes the bytes by value, since the pointer belongs to the queue's callback and
        // decoding goes on after it returns.
        tasks_.Start(DecodeSound(file, *bytes, onAsset));
    });
}

Task FileFetcher::ReadSound(FileInfoDetail file, OnAsset onAsset) {
    for (int tries = 1;; ++tries) {
        if (std::optional<Bytes> bytes = ReadFile(file.DetailFilePath)) {
            co_return co_await DecodeSound(std::move(file), std::move(*bytes), std::move(onAsset));
        }
        // The first attempt counts, so there are at most nine waits: a file that becomes readable
        // at try 10 still gives a sound, and a failure at try 10 answers null without another
        // frame.
        if (tries == kSoundTries) co_return onAsset({});
        co_await NextFrame();
    }
}

void FileFetcher::GetWWWAudio(const std::filesystem::path& path, OnAsset onAsset) {
    // DetailIsServer stays false, so a sound that does not decode evicts nothing from the disk
    // cache.
    tasks_.Start(ReadSound({.DetailAssetId = path.string(), .DetailIsLocal = true, .DetailFilePath = path.string()},
                           std::move(onAsset)));
}

void FileFetcher::GetUrlAudio(const std::string& url, OnAsset onAsset) {
    tasks_.Start(FetchSound(url, std::move(onAsset)));
}

Task FileFetcher::FetchSound(std::string url, OnAsset onAsset) {
    for (int tries = 1;; ++tries) {
        // Each try sends a new request. Only a failed transfer is repeated: a response that is OK
        // but does not decode answers null at once.
        HttpTransfer transfer = SendHttp(HttpRequest::Get(url));
        HttpResponse response = co_await transfer;
        if (response.IsOk()) {
            FileInfoDetail file{.DetailAssetId = url, .DetailFilePath = url};
            co_return co_await DecodeSound(std::move(file), std::move(response.body), std::move(onAsset));
        }
        if (tries == kSoundTries) co_return onAsset({});
        co_await NextFrame();
    }
}

Task FileFetcher::DecodeSound(FileInfoDetail file, Bytes bytes, OnAsset onAsset) {
    // The job gets a copy of the file, because Deliver still reads it after the wait; the bytes
    // are needed only by the job and are moved.
    Deliver(file, co_await RunInBackground([file, bytes = std::move(bytes)] { return MakeSound(file, bytes); }),
            onAsset);
}

}  // namespace qv
