#include "tabhost/SkinSetup.h"

#include "client/core/SkinArchive.h"

void SetupSkin() { UseSkinArchiveResource(L"IDR_ZIP_SKIN"); }
