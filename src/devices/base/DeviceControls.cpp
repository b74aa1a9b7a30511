/*
 * Turns names into new device pages through two tables of factory functions. CreateDeviceControl
 * searches one by page root tag, while RegisterDeviceControls hands the other to the UI library's
 * factory, keyed by class name.
 */
#include "devices/base/DeviceControls.h"

#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "devices/accessory/OlvaneMousePadDevice.h"

namespace {

// Gives each page class a function of the same signature, so that its address fits a table entry.
// T must derive from CControlUI for the return to convert.
template <class T> DuiLib::CControlUI* Make() {
    return new T;
}

} // namespace

DuiLib::CControlUI* CreateDeviceControl(LPCTSTR tag) {
    // _wcsicmp treats a null string as an invalid parameter, so null is answered before the
    // search.
    if (!tag)
        return nullptr;
    struct Entry {
        LPCTSTR tag;
        DuiLib::CControlUI* (*make)();
    };
    static const Entry kEntries[] = {
        {L"OlvaneKeyboardDevice", &Make<COlvaneKeyboardDevice>},
        {L"OlvaneMouseDevice", &Make<COlvaneMouseDevice>},
        {L"OlvaneMousePadDevice", &Make<COlvaneMousePadDevice>},
        {L"OlvaneHS6533Device", &Make<COlvaneHS6533Device>},
    };
    for (const Entry& e : kEntries)
        if (_wcsicmp(tag, e.tag) == 0)
            return e.make();
    return nullptr;
}

void RegisterDeviceControls() {
    struct Entry {
        LPCTSTR name;
        DuiLib::CreateClass create;
    };
    static const Entry kEntries[] = {
        {L"COlvaneUSBDevice", &Make<COlvaneUSBDevice>},
        {L"COlvaneMousePadDevice", &Make<COlvaneMousePadDevice>},
        {L"COlvaneHS6533Device", &Make<COlvaneHS6533Device>},
    };
    for (const Entry& e : kEntries)
        DuiLib::CControlFactory::GetInstance()->RegistControl(e.name, e.create);
}
