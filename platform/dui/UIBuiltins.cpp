#include "dui/UIBuiltins.h"

#include "dui/UIChildLayout.h"
#include "dui/UIContainer.h"
#include "dui/UIControl.h"
#include "dui/UIHorizontalLayout.h"
#include "dui/UIScrollBar.h"
#include "dui/UITabLayout.h"
#include "dui/UITileLayout.h"
#include "dui/UIVerticalLayout.h"

#include <cwchar>

namespace DuiLib {

namespace {

template <class T> CControlUI* Make() { return new T; }

struct BuiltinClass {
    LPCTSTR name;
    CControlUI* (*create)();
};

// Skin tag names are matched without regard to case.
const BuiltinClass g_BuiltinClasses[] = {
    {_T("Control"), &Make<CControlUI>},
    {_T("Container"), &Make<CContainerUI>},
    {_T("VerticalLayout"), &Make<CVerticalLayoutUI>},
    {_T("HorizontalLayout"), &Make<CHorizontalLayoutUI>},
    {_T("TabLayout"), &Make<CTabLayoutUI>},
    {_T("TileLayout"), &Make<CTileLayoutUI>},
    {_T("ChildLayout"), &Make<CChildLayoutUI>},
    {_T("ScrollBar"), &Make<CScrollBarUI>},
};

} // namespace

CControlUI* CreateBuiltinControl(LPCTSTR pstrClass) {
    if (!pstrClass) return nullptr;
    for (const BuiltinClass& c : g_BuiltinClasses) {
        if (_wcsicmp(c.name, pstrClass) == 0) return c.create();
    }
    return nullptr;
}

} // namespace DuiLib
