/*
 * Turns a skin tag name into a newly built control. A constant table pairs each name with a
 * function that constructs one class, and the lookup walks the table until a name matches. Nothing
 * is registered or changed at run time, so supporting another tag takes one more table row and the
 * include for its class.
 */
#include "dui/UIBuiltins.h"

#include "dui/UIButton.h"
#include "dui/UICheckBox.h"
#include "dui/UIChildLayout.h"
#include "dui/UIColorPalette.h"
#include "dui/UICombo.h"
#include "dui/UIContainer.h"
#include "dui/UIControl.h"
#include "dui/UIEdit.h"
#include "dui/UIHorizontalLayout.h"
#include "dui/UILabel.h"
#include "dui/UIList.h"
#include "dui/UIListContainerElement.h"
#include "dui/UIListEx.h"
#include "dui/UIListHeader.h"
#include "dui/UIListHeaderItem.h"
#include "dui/UIListLabelElement.h"
#include "dui/UIListTextElement.h"
#include "dui/UIOption.h"
#include "dui/UIProgress.h"
#include "dui/UIRichEdit.h"
#include "dui/UIScrollBar.h"
#include "dui/UISlider.h"
#include "dui/UITabLayout.h"
#include "dui/UIText.h"
#include "dui/UITileLayout.h"
#include "dui/UIVerticalLayout.h"

#include <cwchar>

namespace DuiLib {

namespace {

// Wraps construction in a plain function, because a constructor has no address to store and the
// table needs pointers of one type. T must derive from CControlUI and have a default constructor.
template <class T> CControlUI* Make() {
    return new T;
}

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

// Whole names are compared, so "listex" finds CListExUI and is not caught by the "List" row above
// it. The object comes from new and no pointer to it is kept here, so it passes to the caller.
CControlUI* CreateBuiltinControl(LPCTSTR pstrClass) {
    if (!pstrClass)
        return nullptr;
    for (const BuiltinClass& c : g_BuiltinClasses) {
        if (_wcsicmp(c.name, pstrClass) == 0)
            return c.create();
    }
    // An unknown name gives the same null as a null name.
    return nullptr;
}

} // namespace DuiLib
