#pragma once

#include <string>

#include "core/object_model/entity.h"

namespace qv {

class QVMotor6DComponent : public QVComponent {
public:
    explicit QVMotor6DComponent(QVEntity& entity);
    static void Describe(Schema<QVMotor6DComponent>& s);

    Property<std::string> Name{this, "t00"};
    Property<std::string> ClassName{this, "Motor6D"};
    /// A GUID that only scripts give a meaning.
    Property<int32_t> Parent{this};
    /// The GUIDs of the two parts.
    Property<int32_t> Part0{this};
    Property<int32_t> Part1{this};
};

/// Records that two body parts of a rig are joined. It has no node and no physics.
class QVMotor6D : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Motor6D", QVMotor6DIndex); }
    QVMotor6DComponent Motor6D{*this};
};

}  // namespace qv
