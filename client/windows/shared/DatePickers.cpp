#include "client/windows/shared/DatePickers.h"

#include <commctrl.h>
#include <oleauto.h>

namespace {

HWND CreatePicker(HWND parent, HINSTANCE instance, HFONT font, const RECT& rect, DWORD style, const wchar_t* format) {
    HWND picker = ::CreateWindowExW(0, DATETIMEPICK_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | style,
                                    rect.left, rect.top, rect.right, rect.bottom, parent, nullptr, instance, nullptr);
    if (!picker) return nullptr;
    if (font) ::SendMessageW(picker, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    return picker;
}

}  // namespace

TDatePickers CreateDatePickers(HWND parent, HINSTANCE instance, HFONT font, const RECT& dateRect, const RECT& timeRect) {
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&classes);
    TDatePickers pickers;
    pickers.date = CreatePicker(parent, instance, font, dateRect, DTS_LONGDATEFORMAT | DTS_RIGHTALIGN, L"yyyy年MM月dd日");
    pickers.time = CreatePicker(parent, instance, font, timeRect, DTS_TIMEFORMAT, L"HH:mm");
    return pickers;
}

void SetDatePickers(const TDatePickers& pickers, const SYSTEMTIME& moment) {
    SYSTEMTIME copy = moment;
    ::SendMessageW(pickers.date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&copy));
    ::SendMessageW(pickers.time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&copy));
}

SYSTEMTIME ReadDatePickers(const TDatePickers& pickers) {
    SYSTEMTIME date = {};
    SYSTEMTIME time = {};
    ::SendMessageW(pickers.date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    ::SendMessageW(pickers.time, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    time.wYear = date.wYear;
    time.wMonth = date.wMonth;
    time.wDay = date.wDay;
    time.wDayOfWeek = date.wDayOfWeek;
    return time;
}

bool SystemTimeFromOleDate(double date, SYSTEMTIME& time) {
    return ::VariantTimeToSystemTime(date, &time) != FALSE;
}
