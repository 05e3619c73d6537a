// The list source of the running client, as its main window names it.
#pragma once

#include "client/windows/lists/ListService.h"

// The service's base address and the data folder of the main window; the build's service and no
// folder while there is no main window.
TListSource ClientListSource();
