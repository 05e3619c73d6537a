/*
 * Selects the embedded skin by resource name, before windows are created.
 */
#include "tabhost/SkinSetup.h"

#include "common/SkinArchive.h"

void SetupSkin() { UseSkinArchiveResource(L"IDR_ZIP_SKIN"); }
