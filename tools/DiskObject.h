// Directory operations of the tools library (see the module header).
#pragma once

#include "tools/disk/DiskObject.h"
