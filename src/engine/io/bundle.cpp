/*
 * Writes and reads a single file of named, separately compressed assets and looks them up by
 * lower-cased name. Encode and Decode mirror each other: the magic, the number of assets, then for
 * each its name, its unpacked size and its packed content. The Put helpers append to a buffer,
 * while the Take helpers cut views off the front of the input and check its length, so a change to
 * one side needs the same change on the other. Both name indexes hold positions in `assets_`,
 * which therefore only ever grows at its end.
 */
#include "engine/io/bundle.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/tasks/background.h"

namespace qv {
namespace {

constexpr std::string_view kMagic = "QVB1";
/// No deflate stream expands by more than this.
constexpr uint64_t kMaxExpansion = 1032;

// Writes four bytes, lowest first, whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void PutNumber(Bytes& out, size_t number) {
    if (number > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("too large for a bundle");
    }
    for (size_t i = 0; i < sizeof(uint32_t); ++i) {
        out.push_back(static_cast<uint8_t>(number >> (8 * i)));
    }
}

void PutBlock(Bytes& out, ByteView block) {
    PutNumber(out, block.size());
    out.insert(out.end(), block.begin(), block.end());
}

ByteView Take(ByteView& input, size_t count) {
    if (count > input.size()) {
        throw DecodeError("the bundle ends early");
    }
    // `input` moves past the bytes taken, and the result still points into the caller's buffer, so
    // it must not outlive that.
    return std::exchange(input, input.subspan(count)).first(count);
}

uint32_t TakeNumber(ByteView& input) {
    const ByteView bytes = Take(input, sizeof(uint32_t));
    uint32_t number = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Widening to 32 bits before the shift keeps a high top byte from overflowing a signed
        // int.
        number |= uint32_t{bytes[i]} << (8 * i);
    }
    return number;
}

ByteView TakeBlock(ByteView& input) {
    // The number is read before Take's body runs, and `input` goes by reference, so Take starts
    // just behind the number.
    return Take(input, TakeNumber(input));
}

Bytes Pack(ByteView content) {
    // With room for the worst case, running out of output space cannot be why compress2 fails. It
    // then sets `size` to the length really used.
    uLongf size = compressBound(content.size());
    Bytes packed(size);
    if (compress2(packed.data(), &size, content.data(), content.size(), Z_BEST_SPEED) != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(size);
    return packed;
}

Bytes Unpack(ByteView packed, uint32_t size, std::string_view name) {
    // Checked before allocating, so that a damaged size cannot claim gigabytes: 10 packed bytes
    // allow for 10320 at most. The product is 64 bits wide and does not wrap.
    if (size <= packed.size() * kMaxExpansion) {
        Bytes content(size);
        uLongf unpacked = size;
        // A stream that unpacks cleanly but to fewer bytes than stated counts as damaged too.
        if (uncompress(content.data(), &unpacked, packed.data(), packed.size()) == Z_OK && unpacked == size) {
            return content;
        }
    }
    throw DecodeError(fmt::format("the asset \"{}\" is damaged", name));
}

}  // namespace

Bundle Bundle::Decode(ByteView file) {
    if (AsText(Take(file, kMagic.size())) != kMagic) {
        throw DecodeError("not a bundle");
    }
    Bundle bundle;
    for (uint32_t left = TakeNumber(file); left > 0; --left) {
        const std::string name(AsText(TakeBlock(file)));
        const uint32_t size = TakeNumber(file);
        if (!bundle.Add(name, Unpack(TakeBlock(file), size, name))) {
            throw DecodeError(fmt::format("the asset \"{}\" comes twice", name));
        }
    }
    if (!file.empty()) {
        throw DecodeError("bytes follow the last asset");
    }
    return bundle;
}

std::shared_ptr<const Bundle> Bundle::Load(const std::filesystem::path& path) {
    const std::optional<Bytes> file = ReadFile(path);
    if (!file) {
        console::Error("Cannot read the bundle {}", path.string());
        return nullptr;
    }
    try {
        return std::make_shared<const Bundle>(Decode(*file));
    } catch (const DecodeError& error) {
        console::Error("Cannot load the bundle {}: {}", path.string(), error.what());
        return nullptr;
    }
}

Future<std::shared_ptr<const Bundle>> Bundle::LoadAsync(std::filesystem::path path) {
    return RunInBackground([path = std::move(path)] { return Load(path); });
}

bool Bundle::Add(std::string name, Bytes content) {
    const std::filesystem::path key = ToLower(name);
    // The full path decides whether a name is taken, and it is tried first, so that a refused
    // asset leaves nothing behind in the other index.
    if (!byPath_.emplace(key, assets_.size()).second) {
        return false;
    }
    // emplace keeps an existing entry, so the first asset with a short name wins. "ui/Button.png"
    // is found as "ui/button.png", "button.png" and "button".
    byShortName_.emplace(key.filename(), assets_.size());
    byShortName_.emplace(key.stem(), assets_.size());
    assets_.push_back({std::move(name), std::move(content)});
    return true;
}

Bytes Bundle::Encode() const {
    Bytes file = ToBytes(kMagic);
    PutNumber(file, assets_.size());
    for (const Asset& asset : assets_) {
        PutBlock(file, AsBytes(asset.name));
        PutNumber(file, asset.content.size());
        PutBlock(file, Pack(asset.content));
    }
    return file;
}

bool Bundle::Save(const std::filesystem::path& path) const {
    // Encoding finishes before the write starts, so a bundle too large to encode throws without
    // touching the file.
    return WriteFileAtomically(path, Encode());
}

// The pointer leads into `assets_` and holds only until the next Add, which may move the assets.
const Bytes* Bundle::Find(std::string_view name) const {
    const std::string key = ToLower(name);
    for (const auto* index : {&byPath_, &byShortName_}) {
        if (const auto found = index->find(key); found != index->end()) {
            return &assets_[found->second].content;
        }
    }
    return nullptr;
}

}  // namespace qv
