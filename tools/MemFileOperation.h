// The in-memory byte stream of the tools library (see the module header).
#pragma once

#include "tools/stream/MemFileOperation.h"
