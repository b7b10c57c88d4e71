#pragma once

#include "world/parts/base_part.h"

namespace qv {

/// A part of one of the built-in shapes that files name by the class of negative parts. It is a base part in every
/// other respect, and is negative when the file says so.
class QVNegateOperation : public QVBasePart {
public:
    static void Describe(ClassSchema& s) { s.Class("NegateOperation", QVNegateOperationIndex); }

    bool IsConnectTarget() const override { return true; }
};

}  // namespace qv
