#include "core/object_model/guid_helper.h"

#include <sys/random.h>

#include <cerrno>
#include <span>
#include <system_error>
#include <utility>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"

namespace qv::GuidHelper {

namespace {

/// Kernel randomness fetched a page at a time: a load makes an entity, and so draws a GUID, for every record, and one
/// system call for each of them would cost more than the rest of the GUID's making.
class RandomBytes {
public:
    void Fill(std::span<uint8_t> out) {
        for (uint8_t& byte : out) {
            if (next_ == pool_.size()) Refill();
            byte = pool_[next_++];
        }
    }

private:
    void Refill() {
        for (size_t filled = 0; filled < pool_.size();) {
            const ssize_t got = getrandom(pool_.data() + filled, pool_.size() - filled, 0);
            if (got > 0) {
                filled += static_cast<size_t>(got);
            } else if (errno != EINTR) {
                throw std::system_error(errno, std::generic_category(), "no randomness for a GUID");
            }
        }
        next_ = 0;
    }

    std::array<uint8_t, 4096> pool_{};
    size_t next_ = pool_.size();
};

/// The GUID that a GivenGuid holds for the next entity of this thread.
thread_local int32_t givenGuid = GuidInValid;

}  // namespace

WideGuid DrawWideGuid() {
    thread_local RandomBytes random;
    WideGuid guid;
    random.Fill(guid);
    // Version 4 in the high bits of the third field, which is little-endian; the variant in byte 8.
    guid[7] = static_cast<uint8_t>((guid[7] & 0x0F) | 0x40);
    guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
    return guid;
}

int32_t Fold(const WideGuid& guid) {
    const auto little = [&](size_t at, size_t length) {
        uint32_t value = 0;
        for (size_t i = length; i-- > 0;) value = value << 8 | guid[at + i];
        return value;
    };
    const uint32_t first = little(0, 4);
    const uint32_t middle = little(4, 2) << 16 | little(6, 2);
    const uint32_t ends = uint32_t{guid[10]} << 24 | guid[15];
    return static_cast<int32_t>(first ^ middle ^ ends);
}

int32_t CreateGuid() {
    return CreateGuid(DrawWideGuid);
}

int32_t CreateGuid(const std::function<WideGuid()>& draw) {
    while (true) {
        const int32_t guid = Fold(draw());
        // The server world is where a GUID must be unique; one of the client world would be replaced in its registry.
        const bool taken = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER) ||
                           QVEntityManager::GetQVEntityByGuid(guid, CLIENT_OWNER);
        if (IsGuidValid(guid) && !taken) return guid;
    }
}

GivenGuid::GivenGuid(int32_t guid) {
    givenGuid = IsGuidValid(guid) ? guid : GuidInValid;
}

GivenGuid::~GivenGuid() {
    givenGuid = GuidInValid;
}

int32_t TakeGivenGuid() {
    const int32_t given = std::exchange(givenGuid, GuidInValid);
    return given != GuidInValid ? given : CreateGuid();
}

void ResetGuid(QVEntity& entity, GuidMap* resetGuids) {
    const int32_t fresh = CreateGuid();
    if (resetGuids) (*resetGuids)[entity.GetGuid()] = fresh;
    entity.Guid.Guid.Set(fresh);
    entity.Guid.PlayerId.Set(QVGuidComponent::kNoPlayer);
}

}  // namespace qv::GuidHelper
