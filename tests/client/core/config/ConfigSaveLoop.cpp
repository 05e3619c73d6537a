// Helper program of the kill-during-save test: saves config.xml over and over until killed.
// Every save writes one consistent generation: all Pad<k> entries and Counter hold the same n.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "client/core/config/ConfigStore.h"
#include "tools/TextTools.h"

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    CConfigStore store(argv[1]);
    const std::string padding(300, 'x');
    for (int generation = 1;; ++generation) {
        CConfigStore::CLock lock(store);
        CConfigDocument& doc = store.Document();
        for (int k = 0; k < 40; ++k)
            doc.SetString(FormatString("Pad%d", k), FormatString("%d-", generation) + padding);
        doc.SetDouble("Counter", generation);
        doc.Save();  // a reader holding the file may make one save fail; go on
    }
}
