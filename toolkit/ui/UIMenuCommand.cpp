// The table of the menu command records the toolkit's menus posted (WM_SKINMENU_COMMAND) and no
// receiver took yet. Kept apart from the menu window so that a record's allocation and release
// stay paired in one place.
#include <map>
#include <mutex>
#include <vector>

#include "ui/UIMenu.h"

namespace {

// The records the toolkit's menus posted and nobody took yet, with the window each went to.
// Menus of two UI threads may post at once; the lock is never held while a record is freed.
struct PostedMenuCommands {
    std::mutex lock;
    std::map<const MenuCmd*, HWND> records;
    // At exit: records nobody took (a plain record needs no destructor; the table is going).
    ~PostedMenuCommands() {
        for (auto& entry : records) ::operator delete(const_cast<MenuCmd*>(entry.first));
    }
};

PostedMenuCommands& Posted() {
    static PostedMenuCommands posted;
    return posted;
}

void ForgetMenuCommand(const void* p) {
    PostedMenuCommands& posted = Posted();
    std::lock_guard<std::mutex> guard(posted.lock);
    posted.records.erase(static_cast<const MenuCmd*>(p));
}

}  // namespace

void CMenuWnd::HoldMenuCommand(MenuCmd* cmd, HWND receiver) {
    std::vector<const MenuCmd*> orphans;
    {
        PostedMenuCommands& posted = Posted();
        std::lock_guard<std::mutex> guard(posted.lock);
        for (auto it = posted.records.begin(); it != posted.records.end();) {
            if (!::IsWindow(it->second)) {
                orphans.push_back(it->first);
                it = posted.records.erase(it);
            } else {
                ++it;
            }
        }
        posted.records[cmd] = receiver;
    }
    for (const MenuCmd* orphan : orphans) delete orphan;
}

void* MenuCmd::operator new(size_t size) { return ::operator new(size); }

void MenuCmd::operator delete(void* p) noexcept {
    if (p) ForgetMenuCommand(p);
    ::operator delete(p);
}

std::unique_ptr<MenuCmd> CMenuWnd::TakeMenuCommand(HWND hWndReceiver, WPARAM wParam) {
    // Only the address is compared: a pointer that is not in the table is never read.
    const MenuCmd* key = reinterpret_cast<const MenuCmd*>(wParam);
    if (!key || !hWndReceiver) return nullptr;
    PostedMenuCommands& posted = Posted();
    std::lock_guard<std::mutex> guard(posted.lock);
    auto it = posted.records.find(key);
    if (it == posted.records.end() || it->second != hWndReceiver) return nullptr;
    posted.records.erase(it);
    return std::unique_ptr<MenuCmd>(const_cast<MenuCmd*>(key));
}

