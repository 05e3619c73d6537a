// The installer plug-in's in-memory stream: the tools library's stream growing in small steps,
// as a plug-in that only ever holds a report and a short reply should.
#pragma once

#include <cstdint>

#include "tools/MemFileOperation.h"

namespace MemFileOperation {

class CNurvMemOperation : public CMemOperation {
public:
    CNurvMemOperation() : CMemOperation(Growth::SmallSteps) {}
    CNurvMemOperation(const void* bytes, std::uint32_t length) : CMemOperation(bytes, length, Growth::SmallSteps) {}
};

}  // namespace MemFileOperation
