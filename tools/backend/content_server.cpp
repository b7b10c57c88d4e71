/*
 * Answers requests under one route with content held in memory or, failing that, with a file of
 * the folder. Add, Has and Remove hold the server's lock around the shared map. The handler keeps
 * `this`, so the object must outlive the server's use of it.
 */
#include "backend/content_server.h"

#include "engine/io/files.h"

namespace qv::backend {
namespace {

constexpr std::string_view kRoute = "resource/";

}  // namespace

ContentServer::ContentServer(Server& server, std::filesystem::path folder)
    : server_(server), folder_(std::move(folder)) {
    // The prefix is cut off: "resource/a.zip" asks Serve for "a.zip".
    server.On(std::string(kRoute),
              [this](const Request& request) { return Serve(request.path.substr(kRoute.size())); });
}

void ContentServer::Add(const std::string& name, ByteView content) {
    const auto lock = server_.Lock();
    files_[name] = AsText(content);
}

bool ContentServer::Has(const std::string& name) const {
    const auto lock = server_.Lock();
    return files_.contains(name) || !FindFile(name).empty();
}

void ContentServer::Remove(const std::string& name) {
    const auto lock = server_.Lock();
    files_.erase(name);
}

// A slash could lead out of the folder, and a NUL would cut the path short when the system opens
// it. ".." has no slash but is a directory, so it fails the regular file test.
std::filesystem::path ContentServer::FindFile(const std::string& name) const {
    const bool isPlainName = name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
    std::error_code ignored;
    if (folder_.empty() || !isPlainName || !std::filesystem::is_regular_file(folder_ / name, ignored)) {
        return {};
    }
    return folder_ / name;
}

Reply ContentServer::Serve(const std::string& name) const {
    if (const auto found = files_.find(name); found != files_.end()) {
        return {.body = found->second};
    }
    const std::filesystem::path file = FindFile(name);
    std::optional<std::string> content = file.empty() ? std::nullopt : ReadTextFile(file);
    return content ? Reply{.body = std::move(*content)} : Reply{Reply::kNotFound};
}

}  // namespace qv::backend
