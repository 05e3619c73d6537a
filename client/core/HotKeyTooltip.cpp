#include "client/core/HotKeyTooltip.h"

#include "client/core/config/ConfigStore.h"
#include "client/core/HotKeyText.h"
#include "tools/text/TextConvert.h"

CDuiString HotKeyTooltipText(CConfigStore& store, const std::string& code, const wchar_t* formatWithKey,
                             const wchar_t* plainText, bool heldElsewhere) {
    const std::string stored = store.GetHotKeyText(code);
    if (stored == kNoHotKeyText) return CDuiString(plainText);
    CDuiString key(AnsiToWide(stored));
    key.Replace(L" ", L"");
    CDuiString text(formatWithKey);
    text.Replace(L"%s", key);
    if (heldElsewhere) text += CDuiString(L"\r\n") + kHotKeyTakenText;
    return text;
}
