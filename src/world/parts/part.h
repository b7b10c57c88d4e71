#pragma once

#include "world/parts/base_part.h"

namespace qv {

/// The plain building block of a map.
class QVPart : public QVBasePart {
public:
    static void Describe(ClassSchema& s) { s.Class("Part", QVPartIndex); }
    static constexpr Vector3 kDefaultSize{0.5f, 0.25f, 1.0f};

    void OnConstructed() override { Transform.SetSize(kDefaultSize); }
    bool IsConnectTarget() const override { return true; }
};

}  // namespace qv
