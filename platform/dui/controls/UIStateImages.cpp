/*
 * Stores image descriptors by control state and picks one to draw. Attributes fill the slots by
 * name, StateOf builds the flags from a control, and Pick turns the flags into an image for Paint.
 */
#include "dui/controls/UIStateImages.h"

#include "dui/core/UIControl.h"

#include <cwchar>
#include <string>

namespace DuiLib {

bool CStateImages::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, LPCTSTR pstrPrefix) {
    // The names must stay in the order of the State enum, because the index found here is cast to
    // a State.
    static const wchar_t* const kNames[kStateCount] = {L"normalimage", L"hotimage", L"pushedimage",
                                                       L"focusedimage", L"disabledimage"};
    const size_t nPrefix = wcslen(pstrPrefix);
    // The prefix is matched without regard to case; an empty one matches any name.
    if (_wcsnicmp(pstrName, pstrPrefix, nPrefix) != 0)
        return false;
    LPCTSTR pstrRest = pstrName + nPrefix;
    for (int i = 0; i < kStateCount; ++i) {
        if (NameCompare(pstrRest, kNames[i]) == 0 ||
            (i == kNormal && nPrefix > 0 && NameCompare(pstrRest, L"image") == 0)) {
            Set(static_cast<State>(i), pstrValue);
            return true;
        }
    }
    return false;
}

const CDuiString& CStateImages::Pick(UINT uState) const {
    static const struct {
        UINT flag;
        State state;
    } kOrder[] = {{UISTATE_DISABLED, kDisabled},
                  {UISTATE_PUSHED, kPushed},
                  {UISTATE_HOT, kHot},
                  {UISTATE_FOCUSED, kFocused}};
    for (const auto& o : kOrder) {
        // A flag whose image is unset is passed over: pushed and hot together, with no pushed
        // image, give the hot one.
        if ((uState & o.flag) != 0 && !m_images[o.state].IsEmpty())
            return m_images[o.state];
    }
    return m_images[kNormal];
}

UINT CStateImages::StateOf(const CControlUI* pControl, UINT uButtonState) {
    // Drops stale flags before setting them from the control.
    uButtonState &= ~(UISTATE_DISABLED | UISTATE_FOCUSED);
    if (!pControl->IsEnabled())
        uButtonState |= UISTATE_DISABLED;
    if (pControl->IsFocused())
        uButtonState |= UISTATE_FOCUSED;
    return uButtonState;
}

bool CStateImages::Paint(HDC hDC, CControlUI* pControl, UINT uState) const {
    const CDuiString& sImage = Pick(uState);
    return !sImage.IsEmpty() && pControl->DrawImage(hDC, sImage);
}

} // namespace DuiLib
