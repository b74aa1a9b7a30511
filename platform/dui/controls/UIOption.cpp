/*
 * Gives a button a selected state that acts as a check box without a group and as a radio button
 * within one. Activation, the "selected" attribute and program calls all end in Selected, which
 * updates the state, scrolls the option into view, clears the rest of the group and notifies.
 * Group membership is kept in the paint manager, so SetManager and SetGroup move the option's
 * entry there when its window or group name changes. Painting prefers the selected colours and
 * images and falls back to the button's own.
 */
#include "dui/controls/UIOption.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

#include <vector>

namespace DuiLib {

COptionUI::COptionUI() = default;

LPCTSTR COptionUI::GetClass() const {
    return _T("OptionUI");
}

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Option")) == 0)
        return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The option must leave its group before the base call, while m_pManager still points to the
    // old manager.
    if (m_pManager != nullptr && m_pManager != pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CButtonUI::SetManager(pManager, pParent, bInit);
    // Selected cannot clear a group while there is no manager, so that is made up for here,
    // without notifications. Of two options selected beforehand, the one that joins later stays
    // selected.
    if (bInit && m_pManager != nullptr && !m_sGroupName.IsEmpty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
        if (m_bSelected)
            ClearGroupOthers();
    }
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate())
        return false;
    if (!m_sGroupName.IsEmpty()) {
        // Activation can select a grouped option but not clear it; if it is already selected,
        // Selected returns at once and nothing is sent.
        Selected(true);
    } else {
        // A click on a check-style option also reports the new state as "checkclick", after
        // "selectchanged"; programmatic changes never do.
        Selected(!m_bSelected);
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CHECKCLICK, m_bSelected ? 1 : 0, 0);
    }
    return true;
}

void COptionUI::OnEnabledChanged() {
    CButtonUI::OnEnabledChanged();
    // Sets the bit again after the base has handled the change, so that it agrees with m_bSelected
    // even if the base resets the state flags.
    if (m_bSelected)
        m_uButtonState |= UISTATE_SELECTED;
}

LPCTSTR COptionUI::GetGroup() const {
    return m_sGroupName;
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    // A null name means no group, which turns the option back into a check-style one.
    CDuiString sNew = pStrGroupName != nullptr ? pStrGroupName : _T("");
    if (sNew == m_sGroupName)
        return;
    // Removal needs the old name, so it comes before the assignment.
    if (m_pManager != nullptr && !m_sGroupName.IsEmpty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = sNew;
    if (m_pManager != nullptr && !m_sGroupName.IsEmpty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
        if (m_bSelected)
            ClearGroupOthers();
    }
    Invalidate();
}

bool COptionUI::IsSelected() const {
    return m_bSelected;
}

// Needs a manager; the callers check for one. The calls to Selected do not recurse further,
// because clearing an option never clears its group in turn.
void COptionUI::ClearGroupOthers(bool bTriggerEvent) {
    const std::vector<CControlUI*>* pGroup = m_pManager->GetOptionGroup(m_sGroupName);
    if (pGroup == nullptr)
        return;
    // Copied because a notification handler may regroup options.
    std::vector<CControlUI*> others = *pGroup;
    for (CControlUI* p : others) {
        if (p == this)
            continue;
        auto* pOption = static_cast<COptionUI*>(p->GetInterface(_T("Option")));
        if (pOption != nullptr)
            pOption->Selected(false, bTriggerEvent);
    }
}

void COptionUI::BringIntoView() {
    // Each scrolling ancestor scrolls the branch that holds the option into its view.
    CControlUI* pBranch = this;
    // pBranch trails p by one level, so each container is given its own direct child. For an
    // option in panel A inside panel B, A is asked to show the option, then B is asked to show A.
    for (CControlUI* p = GetParent(); p; pBranch = p, p = p->GetParent()) {
        auto* pContainer = static_cast<CContainerUI*>(p->GetInterface(_T("Container")));
        if (pContainer) pContainer->EnsureVisible(pBranch);
    }
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // Setting the same state again neither notifies nor scrolls.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    if (m_bSelected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;

    // Without a manager only the state is recorded; SetManager handles the group later.
    if (m_pManager != nullptr) {
        if (m_bSelected) BringIntoView();
        if (!m_sGroupName.IsEmpty()) {
            if (m_bSelected) {
                // The others are cleared before the notification, so a "selectchanged" handler
                // finds the group already exclusive.
                ClearGroupOthers(bTriggerEvent);
                if (bTriggerEvent)
                    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 1, 0);
                BindTriggerTabSel(-1, bTriggerEvent);
            }
        } else {
            // Without a group both directions are reported, 1 for selected and 0 for cleared.
            if (bTriggerEvent)
                m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, m_bSelected ? 1 : 0, 0);
            if (m_bSelected)
                BindTriggerTabSel(-1, bTriggerEvent);
        }
    }
    Invalidate();
}

LPCTSTR COptionUI::GetSelectedImage() const {
    return m_sSelectedImage;
}
void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
    m_sSelectedImage = pStrImage;
    Invalidate();
}
LPCTSTR COptionUI::GetSelectedHotImage() const {
    return m_sSelectedHotImage;
}
void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) {
    m_sSelectedHotImage = pStrImage;
    Invalidate();
}
LPCTSTR COptionUI::GetSelectedForedImage() const {
    return m_sSelectedForeImage;
}
void COptionUI::SetSelectedForedImage(LPCTSTR pStrImage) {
    m_sSelectedForeImage = pStrImage;
    Invalidate();
}
void COptionUI::SetSelectedTextColor(DWORD dwTextColor) {
    m_dwSelectedTextColor = dwTextColor;
}
DWORD COptionUI::GetSelectedTextColor() const {
    return m_dwSelectedTextColor;
}
void COptionUI::SetSelectedBkColor(DWORD dwBkColor) {
    m_dwSelectedBkColor = dwBkColor;
}
DWORD COptionUI::GetSelectBkColor() const {
    return m_dwSelectedBkColor;
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("group")) == 0) {
        SetGroup(pstrValue);
    } else if (NameCompare(pstrName, _T("selected")) == 0) {
        // Applied without notification. "group" and "selected" may come in either order, since
        // SetGroup also clears the others when the option is already selected.
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { Selected(b, false); });
    } else if (NameCompare(pstrName, _T("selectedimage")) == 0) {
        SetSelectedImage(pstrValue);
    } else if (NameCompare(pstrName, _T("selectedhotimage")) == 0) {
        SetSelectedHotImage(pstrValue);
    } else if (NameCompare(pstrName, _T("selectedforeimage")) == 0) {
        SetSelectedForedImage(pstrValue);
    } else if (NameCompare(pstrName, _T("selectedbkcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetSelectedBkColor(c); });
    } else if (NameCompare(pstrName, _T("selectedtextcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue,
                       [&](DWORD c) { SetSelectedTextColor(c); });
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void COptionUI::PaintBkColor(HDC hDC) {
    // A colour of 0 counts as not set and leaves the button's background in place.
    if (m_bSelected && m_dwSelectedBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        // The hot image is preferred while the pointer is over the option, then the plain selected
        // image. With neither, pImage stays null and the button's own state images are drawn.
        const CDuiString* pImage = nullptr;
        if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sSelectedHotImage.IsEmpty())
            pImage = &m_sSelectedHotImage;
        else if (!m_sSelectedImage.IsEmpty())
            pImage = &m_sSelectedImage;
        if (pImage != nullptr) {
            if (IsEnabled()) {
                DrawImage(hDC, *pImage);
            } else {
                // A disabled selection keeps its mark, faded, so that it no longer looks active.
                CDuiString faded = pImage->Find(_T("file=")) >= 0 ? *pImage : _T("file='") + *pImage + _T("'");
                // The modifier can only follow the attribute form, so a bare check.png has first
                // become file='check.png' and now gets the fade behind it.
                faded += _T(" fade='80'");
                DrawImage(hDC, faded);
            }
            if (!m_sSelectedForeImage.IsEmpty())
                DrawImage(hDC, m_sSelectedForeImage);
            else
                PaintForeImage(hDC);
            return;
        }
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    // A disabled option skips the selected colour and leaves its text to the button's painting.
    if (m_bSelected && m_dwSelectedTextColor != 0 && IsEnabled()) {
        DrawTextIn(hDC, m_dwSelectedTextColor);
        return;
    }
    CButtonUI::PaintText(hDC);
}

} // namespace DuiLib
