// Importing a creator's model of 100,000 triangles into a mesh part and uploading both to a stand-in backend on
// loopback, as the editor does. Wall time, since most of an upload is another thread's and the socket's.

#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/import/resource_import.h"
#include "app/import/resource_local.h"
#include "backend/backend.h"
#include "core/object_model/entity_class.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/io/files.h"
#include "engine/scene/frame_loop.h"
#include "measure.h"
#include "world/parts/containers/model.h"
#include "world/parts/parts_module.h"

namespace qv::bench {
namespace {

constexpr int kSide = 224;  // 2 x 223 x 223 = 99,458 triangles
constexpr int kRuns = 3;

std::string GridObj() {
    std::string text;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) text += fmt::format("v {} {} {}\nvt {} {}\n", x, (x * z) % 7 * 0.1, z, x, z);
    for (int z = 0; z + 1 < kSide; ++z) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const int a = z * kSide + x + 1, b = a + 1, c = a + kSide, d = c + 1;
            text += fmt::format("f {0}/{0} {1}/{1} {2}/{2}\nf {1}/{1} {3}/{3} {2}/{2}\n", a, b, c, d);
        }
    }
    return text;
}

double ImportAndUpload(const std::filesystem::path& file, const QVEntity& parent) {
    const auto start = std::chrono::steady_clock::now();
    const ResourceImport::ImportResult imported = ResourceImport::ImportMeshPart(file, parent);
    if (!imported.resource) throw std::runtime_error("the model was not imported");
    bool done = false;
    // The callback runs inside a task, which would only log what it throws; the failure is thrown here instead, so
    // that a failed upload ends the benchmark rather than leaving it to step for ever.
    std::optional<EImportError> failed;
    ResourceImport::UploadFile(
        imported.resource,
        [&](EImportError error, float progress) {
            if (error != EImportError::None) failed = error;
            done = progress >= 1;
        },
        nullptr, nullptr);
    while (!done && !failed) FrameLoop::Step(1 / 60.0);
    if (failed) throw std::runtime_error(fmt::format("the upload failed with error {}", static_cast<int>(*failed)));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Measure() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("import_bench_{}", getpid());
    std::filesystem::create_directories(folder);
    setenv("QUOVALE_DATA", folder.c_str(), 1);
    RegisterPartClasses();
    QVAppService::sharedInstance().AppType = ApplicationType::Studio;
    backend::Backend backend;
    AppConst().GatewayUrl = backend.Url();
    // Where the editor fetches what it has uploaded, as the server list gives it.
    AppConst().QVAssetUrlCN = AppConst().QVAssetUrlEN = backend.Url();
    AppConst().UserId = "bench";
    AppConst().UserPwd = "bench";
    AppConst().Token = "bench";
    // The file service takes a creator's files from the account's own sign-in.
    backend.accounts.Add({.account = "bench", .token = "bench"});
    ResourceLocal::Init();

    const std::filesystem::path file = folder / "grid.obj";
    if (!WriteFileAtomically(file, GridObj())) throw std::runtime_error("cannot write the model");
    QVModel& parent = MakeEntity<QVModel>(SERVER_OWNER);
    parent.EnterWorld();
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) best = std::min(best, ImportAndUpload(file, parent));
    PrintFigure("import_obj_ms", best * 1e3);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::Measure();
}
