#pragma once

#include <memory>
#include <string>

#include "engine/scene/handle.h"
#include "net/protocol/records/outfit.h"

namespace qv {

class QVEntity;

/// The parts of a stored outfit as the outfit service sends them; any may be missing.
struct StoredOutfit {
    std::shared_ptr<const proto::BodyPart> bodyPart;
    std::shared_ptr<const proto::ClothingPart> clothingPart;
    std::shared_ptr<const proto::BodyScale> bodyScale;
    std::shared_ptr<const proto::PlayResourceInfo> hair;
    std::shared_ptr<const proto::HeadPart> head;
    std::shared_ptr<const proto::PlayResourceInfo> neck;
    std::shared_ptr<const proto::ShoulderPart> shoulder;
    std::shared_ptr<const proto::ChestPart> chest;
    std::shared_ptr<const proto::PlayResourceInfo> back;
    std::shared_ptr<const proto::WaistPart> waist;
    std::shared_ptr<const proto::HandPart> hand;
    std::shared_ptr<const proto::LegPart> leg;
};

namespace GameProcessService {

/// Puts a whole stored outfit on `humanoid` through the dressing room's operations, for `account`: its items, one
/// body colour and five proportions. The work is done on the next frame, not during the call.
void StoreData(StoredOutfit outfit, QVEntity& humanoid, const std::string& account, const std::string& md5);

}  // namespace GameProcessService
}  // namespace qv
