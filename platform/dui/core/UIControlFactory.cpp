/*
 * Keeps one process-wide table from lower-cased class names to creator functions, filled by
 * RegistControl and read by CreateControl.
 */
#include "dui/core/UIControlFactory.h"

#include <cwctype>

namespace DuiLib {

namespace {

std::wstring Lower(const std::wstring& s) {
    std::wstring r = s;
    for (auto& c : r) c = static_cast<wchar_t>(towlower(c));
    return r;
}

} // namespace

CControlFactory* CControlFactory::GetInstance() {
    static CControlFactory s_factory;
    return &s_factory;
}

CControlUI* CControlFactory::CreateControl(CDuiString strClassName) {
    std::wstring key = Lower(strClassName.Str());
    auto it = m_mapControl.find(key);
    // Lets a skin use the short name: "MyList" is sought as "mylist", then as "cmylistui", which
    // finds a class registered as CMyListUI.
    if (it == m_mapControl.end()) it = m_mapControl.find(L"c" + key + L"ui");
    if (it == m_mapControl.end() || !it->second) return nullptr;
    return it->second();
}

void CControlFactory::RegistControl(CDuiString strClassName, CreateClass pFunc) {
    if (strClassName.IsEmpty() || !pFunc) return;
    m_mapControl[Lower(strClassName.Str())] = pFunc;
}

void CControlFactory::Release() { m_mapControl.clear(); }

} // namespace DuiLib
