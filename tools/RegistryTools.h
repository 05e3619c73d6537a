// Registry values of the tools library (see the module header).
#pragma once

#include "tools/system/RegistryTools.h"
