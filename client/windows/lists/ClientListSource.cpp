#include "client/windows/lists/ClientListSource.h"

#include "BuildSettings.h"
#include "client/core/MainWindowFront.h"

TListSource ClientListSource() {
    if (IMainWindowFront* front = MainWindowFront()) return TListSource{front->ServiceBase(), front->DataFolder()};
    return TListSource{BuildSettings::kServiceBase, std::string()};
}
