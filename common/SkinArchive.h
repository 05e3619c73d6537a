// The skin archive of a program: a plain zip in one of its resources (type "ZIPRES"), handed to the
// window toolkit. The client and the tab host each keep theirs under a name of their own.
#pragma once

// Points the toolkit at the zip in resource `resourceName` of type "ZIPRES" in the toolkit's
// resource module. A missing or empty resource is not reported: windows then find no layout.
void UseSkinArchiveResource(const wchar_t* resourceName);
