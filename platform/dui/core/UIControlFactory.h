#pragma once
#include "dui/core/UIDefine.h"

#include <map>

namespace DuiLib {

typedef CControlUI* (*CreateClass)();

// Creators of the program's own control classes, registered under their class names.
class CControlFactory {
public:
    static CControlFactory* GetInstance();

    // Looks the name up without regard to case, as given and as "C<name>UI".
    CControlUI* CreateControl(CDuiString strClassName);
    void RegistControl(CDuiString strClassName, CreateClass pFunc);
    void Release();

private:
    CControlFactory() = default;
    std::map<std::wstring, CreateClass> m_mapControl;
};

#define DECLARE_DUICONTROL(class_name)                                                                       \
public:                                                                                                      \
    static CControlUI* CreateControl();

#define IMPLEMENT_DUICONTROL(class_name)                                                                     \
    CControlUI* class_name::CreateControl() { return new class_name; }

#define REGIST_DUICONTROL(class_name)                                                                        \
    CControlFactory::GetInstance()->RegistControl(_T(#class_name), (CreateClass)class_name::CreateControl);

} // namespace DuiLib
