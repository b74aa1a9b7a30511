#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// The image descriptors of a control's (or one part's) states and the pick of the one to draw: the
// disabled, pushed, hot and focused images win in that order, each only when it is set; else the
// normal one. Buttons, options, check boxes, edits, combos, list headers and thumbs share it.
class CStateImages {
public:
    enum State { kNormal, kHot, kPushed, kFocused, kDisabled, kStateCount };

    const CDuiString& Get(State state) const { return m_images[state]; }
    void Set(State state, LPCTSTR pStrImage) { m_images[state] = pStrImage != nullptr ? pStrImage : _T(""); }

    // Sets "<prefix>normalimage", "<prefix>hotimage", "<prefix>pushedimage", "<prefix>focusedimage" or
    // "<prefix>disabledimage" (the normal one also as "<prefix>image" under a prefix, as "thumbimage");
    // false when the name is none of them.
    bool SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, LPCTSTR pstrPrefix = _T(""));

    // The image for a set of UISTATE_ flags; empty when not even the normal one is set.
    const CDuiString& Pick(UINT uState) const;
    // The control's button state with UISTATE_DISABLED and UISTATE_FOCUSED as the control is now.
    static UINT StateOf(const CControlUI* pControl, UINT uButtonState);
    // Draws the picked image into the control's rectangle; false when there was none.
    bool Paint(HDC hDC, CControlUI* pControl, UINT uState) const;

private:
    CDuiString m_images[kStateCount];
};

} // namespace DuiLib
