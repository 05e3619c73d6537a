// The number of GDI objects this process holds, for tests that open and close windows again and
// again and must end where they began.
#pragma once

namespace TestSupport {

// GetGuiResources' count; under Wine, whose GetGuiResources answers nothing, the used entries of
// the process's own GDI handle table. -1 when neither can be read.
int GdiObjectsOfProcess();

}  // namespace TestSupport
