// Chief header: the module lives in the folder named below.
#pragma once

#include "tools/system/ScopedHandle.h"
