#pragma once
#include <typeinfo>
#include <vector>

#include "dui/UIlib.h"

// One control a panel looks up in its skin: its name and a test that the control found is of
// the class the panel drives it as. The skin tests check every panel's list against its file.
struct SkinControlEntry {
    LPCTSTR name;
    bool (*isKind)(DuiLib::CControlUI*);
    const char* kind;
};

using SkinControlList = std::vector<SkinControlEntry>;

template <class T>
bool IsControlKind(DuiLib::CControlUI* control) {
    return dynamic_cast<T*>(control) != nullptr;
}

// SkinControl<DuiLib::CComboUI>(L"light_combo_modeSelect")
template <class T>
SkinControlEntry SkinControl(LPCTSTR name) {
    return {name, &IsControlKind<T>, typeid(T).name()};
}
