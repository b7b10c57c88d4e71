#pragma once

#include "core/object_model/hierarchy/framework_root.h"

namespace qv {

/// Holds what every script may use but that is not in play.
class QVCommonStorage : public FrameworkRoot<FrameWorkType::CommonStorage> {
public:
    static void Describe(ClassSchema& s) { s.Class("CommonStorage", QVCommonStorageIndex); }
};

/// The same, but its content never reaches a client.
class QVServerStorage : public FrameworkRoot<FrameWorkType::ServerStorage> {
public:
    static void Describe(ClassSchema& s) { s.Class("ServerStorage", QVServerStorageIndex); }
};

}  // namespace qv
