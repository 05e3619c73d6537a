// Points the window kit at the host's skin archive: the zip in resource "IDR_ZIP_SKIN" of type
// "ZIPRES" in the kit's resource module. A missing or empty resource is not reported; windows
// then find no layout.
#pragma once

void SetupSkin();
