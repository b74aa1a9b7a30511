/*
 * Adjusts skin controls that are already built: selects one of a numbered set, switches a subtree
 * on or off, and separates option groups by panel. The two tree operations recurse through the
 * IContainer interface, so a control without it ends the descent.
 */
#include "pages/common/OptionGroup.h"

#include "pages/common/ControlLookup.h"

using namespace DuiLib;

namespace OptionGroup {

void SelectNumbered(CControlUI* owner, LPCTSTR prefix, int count, int n) {
    for (int i = 1; i <= count; ++i) {
        if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(owner, prefix, i))
            option->Selected(false, false);
    }
    if (n < 1 || n > count)
        return;
    if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(owner, prefix, n))
        option->Selected(true, false);
}

void EnableWithChildren(CControlUI* control, bool on) {
    if (!control)
        return;
    control->SetEnabled(on);
    auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); ++i)
        EnableWithChildren(container->GetItemAt(i), on);
}

void OwnGroups(CControlUI* panel) {
    if (!panel)
        return;
    CDuiString suffix;
    // The address differs between panels alive together, so a group "mode" becomes "mode#"
    // followed by this panel's address.
    suffix.Format(L"#%p", static_cast<void*>(panel));
    struct Walk {
        static void Rename(CControlUI* control, const CDuiString& suffix) {
            if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option")))
                if (*option->GetGroup())
                    option->SetGroup(CDuiString(option->GetGroup()) + suffix);
            auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
            for (int i = 0; container && i < container->GetCount(); ++i)
                if (CControlUI* child = container->GetItemAt(i))
                    Rename(child, suffix);
        }
    };
    Walk::Rename(panel, suffix);
}

} // namespace OptionGroup
