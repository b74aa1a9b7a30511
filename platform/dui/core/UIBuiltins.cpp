/*
 * Maps skin tag names to the library's own control classes. A constant table pairs each name with
 * a function that creates the control, and the lookup walks that table until a name matches, so
 * supporting another class takes one more row and its include.
 */
#include "dui/core/UIBuiltins.h"

#include "dui/controls/UIButton.h"
#include "dui/controls/UICheckBox.h"
#include "dui/layout/UIChildLayout.h"
#include "dui/controls/UIColorPalette.h"
#include "dui/controls/UICombo.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/controls/UIEdit.h"
#include "dui/layout/UIHorizontalLayout.h"
#include "dui/controls/UILabel.h"
#include "dui/controls/UIList.h"
#include "dui/controls/UIListContainerElement.h"
#include "dui/controls/UIListEx.h"
#include "dui/controls/UIListHeader.h"
#include "dui/controls/UIListHeaderItem.h"
#include "dui/controls/UIListLabelElement.h"
#include "dui/controls/UIListTextElement.h"
#include "dui/controls/UIOption.h"
#include "dui/controls/UIProgress.h"
#include "dui/controls/UIRichEdit.h"
#include "dui/controls/UIScrollBar.h"
#include "dui/controls/UISlider.h"
#include "dui/layout/UITabLayout.h"
#include "dui/controls/UIText.h"
#include "dui/layout/UITileLayout.h"
#include "dui/layout/UIVerticalLayout.h"

#include <cwchar>

namespace DuiLib {

namespace {

// Wraps construction in a plain function, since the address of a constructor cannot be taken. T
// needs a default constructor and must convert to CControlUI, so that the instances share one
// signature and fit the same table column.
template <class T> CControlUI* Make() {
    return new T;
}

// One table row; create makes a new object on every call.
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
    {_T("Label"), &Make<CLabelUI>},
    {_T("Text"), &Make<CTextUI>},
    {_T("Button"), &Make<CButtonUI>},
    {_T("Option"), &Make<COptionUI>},
    {_T("CheckBox"), &Make<CCheckBoxUI>},
    {_T("Edit"), &Make<CEditUI>},
    {_T("RichEdit"), &Make<CRichEditUI>},
    {_T("Progress"), &Make<CProgressUI>},
    {_T("Slider"), &Make<CSliderUI>},
    {_T("Combo"), &Make<CComboUI>},
    {_T("List"), &Make<CListUI>},
    {_T("ListEx"), &Make<CListExUI>},
    {_T("ListHeader"), &Make<CListHeaderUI>},
    {_T("ListHeaderItem"), &Make<CListHeaderItemUI>},
    {_T("ListLabelElement"), &Make<CListLabelElementUI>},
    {_T("ListTextElement"), &Make<CListTextElementUI>},
    {_T("ListContainerElement"), &Make<CListContainerElementUI>},
    {_T("ColorPalette"), &Make<CColorPaletteUI>},
};

} // namespace

// The control comes from new and has neither manager nor parent set here, so the caller takes
// ownership, for instance by adding it to a container. A null name is answered with nullptr, the
// same as an unknown one.
CControlUI* CreateBuiltinControl(LPCTSTR pstrClass) {
    if (!pstrClass)
        return nullptr;
    for (const BuiltinClass& c : g_BuiltinClasses) {
        if (NameCompare(c.name, pstrClass) == 0)
            return c.create();
    }
    return nullptr;
}

} // namespace DuiLib
