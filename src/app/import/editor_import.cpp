/*
 * Carries out the editor console's import, image compression and compression check requests. An
 * import checks its words, has the model made into a mesh part under the map's work space, then
 * starts a task that waits for a thumbnail before the upload goes out. That task and the
 * compression run share one task scope, which outlasts the call that started them. Bad requests
 * and failed imports reach the caller as exceptions, while the later steps of an import report to
 * the log.
 */
#include "app/import/editor_import.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "app/import/image_compressed_preview.h"
#include "app/import/image_compressed_upload.h"
#include "app/import/resource_import.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/log_service.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/task.h"

namespace qv::ResourceImport {
namespace {

/// Long enough for a thumbnail: its model's mesh, the snapshot's own wait, and a margin for a slow machine.
constexpr double kThumbnailWait = 10;
constexpr int kPercentStep = 10;

// Created on first use and shared by imports and compressions, so a started task belongs to no
// single request.
TaskScope& Uploads() {
    static TaskScope uploads;
    return uploads;
}

/// The upload carries the thumbnail when it is taken in time; without a screen none is taken.
Task UploadOncePhotographed(LocalFileInfoPtr resource) {
    // A point on the clock and not a count of frames, so the frame rate does not change how long
    // the wait lasts.
    const double giveUp = Clock::Time() + kThumbnailWait;
    // The wait ends when there is no renderer, the entity is gone, the picture is there or the
    // time is up. Only the missing entity stops the upload; after a timeout it goes out without
    // the picture.
    while (render::Renderer::Current() && resource->Entity && resource->TextureByte.empty() && Clock::Time() < giveUp) {
        co_await NextFrame();
    }
    if (!resource->Entity) co_return LogService::LogError("{0} was removed before its upload", resource->Name);
    UploadResource(resource);
}

}  // namespace

void UploadResource(const LocalFileInfoPtr& resource) {
    // Shared with the progress callback, which may run after this call has returned. No rounded
    // percentage of an upload equals -1, so 0% is logged too.
    auto shown = std::make_shared<int>(-1);
    UploadFile(
        resource,
        [resource, shown](EImportError error, float progress) {
            if (error != EImportError::None) {
                return LogService::LogError("{0} was not uploaded: error {1}", resource->Desc,
                                            static_cast<int32_t>(error));
            }
            // Rounds down to a step of ten: a progress of 0.47 becomes 4.7, then 4, then 40.
            // Further calls within the same step return below without a line.
            const int percent = static_cast<int>(std::floor(progress * 100 / kPercentStep)) * kPercentStep;
            if (percent == *shown) return;
            *shown = percent;
            LogService::Log("Uploading {0} {1}%", resource->Desc, percent);
        },
        nullptr,
        [resource](const LocalFileInfoPtr& done) {
            if (done == resource) LogService::Log("{0} is on the server as qvid://{1}", done->Desc, done->Name);
        });
}

void ImportIntoMap(std::span<const std::string> words) {
    if (words.empty() || words.size() > 2) throw std::invalid_argument("an import is MODEL [PICTURE]");
    const QVEntity* workspace = RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, SERVER_OWNER);
    if (!workspace) throw std::runtime_error("no map is open to import into");
    const std::filesystem::path model(words[0]);
    const std::optional<std::filesystem::path> picture =
        words.size() == 2 ? std::optional(std::filesystem::path(words[1])) : std::nullopt;
    const ImportResult imported = ImportMeshPart(model, *workspace, picture);
    if (!imported.resource) {
        throw std::runtime_error(
            fmt::format("{} was not imported: error {}", model.string(), static_cast<int32_t>(imported.error)));
    }
    LogService::Log("{0} has been imported into the map", model.filename().string());
    // The import has succeeded by now and the call returns without waiting, so the caller learns
    // nothing of the upload's outcome.
    Uploads().Start(UploadOncePhotographed(imported.resource));
}

RunningTask CompressAndUploadImages(std::vector<std::filesystem::path> files) {
    if (files.empty()) throw std::invalid_argument("a compression is FILE...");
    // `load` takes no arguments and reads this list, so it is filled before the task is made.
    ImageCompressedAndUpload::dirs() = std::move(files);
    return Uploads().Start(ImageCompressedAndUpload::load());
}

render::TexturePtr CheckImageCompression(std::span<const std::string> words) {
    if (words.size() != 1) throw std::invalid_argument("a compression check is FILE");
    // One checker for the editor's life: each check shows its picture in place of the last.
    static Handle<Node> checker;
    if (!checker.Get()) {
        Node& node = Node::Create("ImageCompressedTest");
        node.AddComponent<ImageCompressedTest>();
        checker = node;
    }
    ImageCompressedTest& check = *checker.Get()->GetComponent<ImageCompressedTest>();
    // Cleared first because `UploadFile` leaves the texture alone when there is no ETC2 section;
    // the last check's picture would otherwise be reported as this file's.
    check.texture = nullptr;
    const std::filesystem::path file(words[0]);
    check.UploadFile(file);
    if (check.texture) {
        LogService::Log("The ETC2 section of {0} is {1} x {2}", file.filename().string(), check.texture->Width(),
                        check.texture->Height());
    } else {
        LogService::Log("{0} made no ETC2 section", file.filename().string());
    }
    return check.texture;
}

}  // namespace qv::ResourceImport
