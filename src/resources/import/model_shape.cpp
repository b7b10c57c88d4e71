/*
 * Measures how deeply a model nests and words the refusal when that exceeds the limits it is
 * given. TooDeepModel picks the measure by format: JSON text is scanned for brackets and then
 * parsed to follow its nodes, a GLB first has its JSON chunk cut out, and an FBX is walked by
 * records or scanned as text. The walks use loops with their own stacks, so a deep file cannot
 * exhaust the call stack while it is being measured.
 */
#include "resources/import/model_shape.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <cstring>
#include <vector>

namespace qv {
namespace {

constexpr uint32_t kGlbJsonChunk = 0x4E4F534A;  // "JSON"
constexpr size_t kGlbHeaderBytes = 12;
constexpr size_t kGlbChunkHeaderBytes = 8;
constexpr std::string_view kFbxBinaryMagic = "Kaydara FBX Binary";
constexpr size_t kFbxBinaryHeaderBytes = 27;
// From this version on, the three numbers that open a record take 64 bits each instead of 32.
constexpr uint32_t kFbxWideRecordsVersion = 7500;

template <class T>
T ReadLittle(ByteView bytes, size_t at) {
    // A read past the end gives 0 instead of failing, so a truncated GLB has no JSON chunk and a
    // short FBX counts as an old version. Copying also allows unaligned offsets.
    T value{};
    if (at + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

/// The deepest nesting of brackets in a text, outside its quoted strings; `line comment` starts a comment that runs to
/// the end of its line, unless it is '\0'.
int TextNesting(std::string_view text, std::string_view opening, std::string_view closing, char lineComment) {
    int depth = 0, deepest = 0;
    bool isQuoted = false, isComment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isComment) {
            isComment = c != '\n';
        } else if (isQuoted) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            isQuoted = c != '"';
        } else if (c == '"') {
            isQuoted = true;
        } else if (lineComment != '\0' && c == lineComment) {
            isComment = true;
        } else if (opening.find(c) != std::string_view::npos) {
            // Only depth is counted; kinds of brackets are not matched. `[{"a":[1]}]` gives 3.
            deepest = std::max(deepest, ++depth);
        } else if (closing.find(c) != std::string_view::npos) {
            // Held at 0 so that stray closing brackets cannot offset later opening ones: "}}{{"
            // gives 2.
            depth = std::max(depth - 1, 0);
        }
    }
    return deepest;
}

/// The deepest chain of children among a glTF file's nodes; a cycle counts as endless.
int NodeDepth(const nlohmann::json& document) {
    const auto nodes = document.find("nodes");
    if (nodes == document.end() || !nodes->is_array()) return 0;
    const size_t count = nodes->size();
    // Depth of the hierarchy below each node, found by walking it without recursion.
    std::vector<int> below(count, -1);
    std::vector<bool> onPath(count, false);
    int deepest = 0;
    for (size_t root = 0; root < count; ++root) {
        // Already measured below an earlier root. Every node gets its turn as a root, whether or
        // not a scene uses it.
        if (below[root] >= 0) continue;
        std::vector<std::pair<size_t, size_t>> path{{root, 0}};  // A node, and the next of its children to visit.
        onPath[root] = true;
        while (!path.empty()) {
            // References into `path`: they are invalid once emplace_back or pop_back has run, so
            // both come last in their pass.
            auto& [node, next] = path.back();
            const nlohmann::json& entry = (*nodes)[node];
            const nlohmann::json* children =
                entry.is_object() && entry.contains("children") && entry["children"].is_array() ? &entry["children"]
                                                                                                : nullptr;
            if (children && next < children->size()) {
                // Advances before the checks, so that a skipped child is not met again. An entry
                // that is no valid index is ignored here and in the loop below, where it would
                // index out of range.
                const nlohmann::json& child = (*children)[next++];
                if (!child.is_number_unsigned() || child.get<uint64_t>() >= count) continue;
                const auto index = child.get<size_t>();
                if (onPath[index]) return INT_MAX;
                // A child that was measured before is not walked again; its stored depth is used
                // when this node is finished.
                if (below[index] < 0) {
                    onPath[index] = true;
                    path.emplace_back(index, 0);
                }
                continue;
            }
            // All valid children have been measured by now, so their depths are final. A leaf
            // keeps 0.
            int depth = 0;
            if (children) {
                for (const nlohmann::json& child : *children) {
                    if (child.is_number_unsigned() && child.get<uint64_t>() < count)
                        depth = std::max(depth, below[child.get<size_t>()] + 1);
                }
            }
            below[node] = depth;
            onPath[node] = false;
            // Adds the node itself: in a chain of three the depths below are 2, 1 and 0, and the
            // result is 3.
            deepest = std::max(deepest, depth + 1);
            path.pop_back();
        }
    }
    return deepest;
}

std::optional<std::string> TooDeepGltf(std::string_view json, const ModelShapeLimits& limits) {
    // Comes before the parse, so that text nested too deeply is never built into a document.
    if (const int nesting = TextNesting(json, "[{", "]}", '\0'); nesting > limits.maxNesting) {
        return fmt::format("the model's JSON nests {} deep, more than {}", nesting, limits.maxNesting);
    }
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    // Text that fails to parse yields a discarded value instead of an exception, and passes here.
    if (!document.is_object()) return std::nullopt;
    if (const int depth = NodeDepth(document); depth > limits.maxNodeDepth) {
        return depth == INT_MAX
                   ? std::string("the model's nodes are their own ancestors")
                   : fmt::format("the model's nodes lie {} deep, more than {}", depth, limits.maxNodeDepth);
    }
    return std::nullopt;
}

/// The JSON chunk of a binary glTF file.
std::string_view GlbJson(ByteView content) {
    const auto length = ReadLittle<uint32_t>(content, kGlbHeaderBytes);
    // The first chunk's length lies at byte 12, its type at 16 and its text from 20. Any other
    // type gives empty text, which TooDeepGltf lets pass.
    if (ReadLittle<uint32_t>(content, kGlbHeaderBytes + 4) != kGlbJsonChunk) return {};
    const size_t start = kGlbHeaderBytes + kGlbChunkHeaderBytes;
    // substr shortens a length that runs past the end, but throws for a start beyond it, hence the
    // minimum.
    return AsText(content).substr(std::min(start, content.size()), length);
}

/// The deepest nesting of records in a binary FBX file, walked without recursion.
int FbxBinaryNesting(ByteView content) {
    const bool isWide = ReadLittle<uint32_t>(content, 23) >= kFbxWideRecordsVersion;
    // Three numbers and one byte for the name's length: 3 * 8 + 1 or 3 * 4 + 1.
    const size_t headerBytes = isWide ? 25 : 13;
    // The ends of the records that enclose the current one.
    std::vector<uint64_t> enclosing;
    int deepest = 0;
    for (size_t at = kFbxBinaryHeaderBytes; at + headerBytes <= content.size();) {
        while (!enclosing.empty() && at >= enclosing.back()) enclosing.pop_back();
        // Counted from the start of the file, not from the record.
        const uint64_t end = isWide ? ReadLittle<uint64_t>(content, at) : ReadLittle<uint32_t>(content, at);
        const uint64_t properties =
            isWide ? ReadLittle<uint64_t>(content, at + 16) : ReadLittle<uint32_t>(content, at + 8);
        const uint8_t nameBytes = content[at + headerBytes - 1];
        if (end == 0) {
            // The null record that closes a list of nested ones.
            at += headerBytes;
            if (!enclosing.empty()) enclosing.pop_back();
            continue;
        }
        // Where nested records would start, after the header, the name and the properties. With a
        // narrow header at 27, a name of 7 bytes and no properties this is 47: an end of 47 means
        // a leaf, a later end means children.
        const uint64_t nested = at + headerBytes + nameBytes + properties;
        if (end <= at || end > content.size() || nested > end) break;  // Damaged: the reader refuses it.
        deepest = std::max(deepest, static_cast<int>(enclosing.size()) + 1);
        if (nested < end) {
            enclosing.push_back(end);
            at = nested;
        } else {
            at = end;
        }
    }
    return deepest;
}

}  // namespace

ModelShapeLimits& ModelShapeSettings() {
    // One object for the whole process, changed through the returned reference without a lock.
    static ModelShapeLimits limits;
    return limits;
}

std::optional<std::string> TooDeepModel(ByteView content, std::string_view hint, const ModelShapeLimits& limits) {
    // The hint must match exactly, in lower case and without a dot; anything else passes
    // unmeasured.
    if (hint == "gltf") return TooDeepGltf(AsText(content), limits);
    if (hint == "glb") return TooDeepGltf(GlbJson(content), limits);
    if (hint != "fbx") return std::nullopt;
    const bool isBinary = AsText(content).starts_with(kFbxBinaryMagic);
    // The text form nests in braces alone and starts its comments with a semicolon.
    const int nesting = isBinary ? FbxBinaryNesting(content) : TextNesting(AsText(content), "{", "}", ';');
    // Reaching the limit is still allowed: with the default, 128 passes and 129 is refused.
    if (nesting <= limits.maxNesting) return std::nullopt;
    return fmt::format("the model's scopes nest {} deep, more than {}", nesting, limits.maxNesting);
}

}  // namespace qv
