#pragma once

#include <vector>

#include "core/object_model/entity.h"

namespace qv {

/// Values that the editor's panels and the runtime hand each other. Main thread only.
namespace AppSharedData {

/// The entities that the last template creation made, the top one first; filled by the listener of
/// `AppEventID::CreateIEntityByTemplate` and read by its dispatcher straight after.
std::vector<Handle<QVEntity>>& TempEntitieList();

}  // namespace AppSharedData
}  // namespace qv
