/*
 * Shows a value within a range as a bar that grows from the left, or from the bottom when not
 * horizontal. The setters clamp the value against the limits and request a repaint;
 * PaintStatusImage then gets the filled part from GetFillRect and draws the colour and the image
 * there. Since a value is clamped to the limits in force at that moment, the limits should be set
 * before the value.
 */
#include "dui/controls/UIProgress.h"

#include "dui/core/UIAttribute.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

CProgressUI::CProgressUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

LPCTSTR CProgressUI::GetClass() const {
    return _T("ProgressUI");
}

LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Progress")) == 0)
        return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

bool CProgressUI::IsHorizontal() const {
    return m_bHorizontal;
}
void CProgressUI::SetHorizontal(bool bHorizontal) {
    if (m_bHorizontal == bHorizontal)
        return;
    m_bHorizontal = bHorizontal;
    Invalidate();
}
bool CProgressUI::IsStretchForeImage() const {
    return m_bStretchForeImage;
}
void CProgressUI::SetStretchForeImage(bool bStretchForeImage) {
    m_bStretchForeImage = bStretchForeImage;
    Invalidate();
}

int CProgressUI::GetMinValue() const {
    return m_nMin;
}
// Raises the value if it falls below the new minimum. The limit is not compared with the maximum;
// GetFillRect treats a range without extent as an empty bar.
void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    if (m_nValue < m_nMin)
        m_nValue = m_nMin;
    Invalidate();
}
int CProgressUI::GetMaxValue() const {
    return m_nMax;
}
void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    // Lowering the maximum to 50 cuts a value of 80 to 50, and raising it again does not bring the
    // 80 back.
    if (m_nValue > m_nMax)
        m_nValue = m_nMax;
    Invalidate();
}
int CProgressUI::GetValue() const {
    return m_nValue;
}
void CProgressUI::SetValue(int nValue) {
    if (nValue > m_nMax)
        nValue = m_nMax;
    if (nValue < m_nMin)
        nValue = m_nMin;
    // A value that is unchanged after clamping costs no repaint, which helps callers that report
    // progress often.
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    Invalidate();
}

LPCTSTR CProgressUI::GetForeImage() const {
    return m_sForeImage;
}
void CProgressUI::SetForeImage(LPCTSTR pStrImage) {
    m_sForeImage = pStrImage;
    Invalidate();
}
DWORD CProgressUI::GetForeColor() const {
    return m_dwForeColor;
}
void CProgressUI::SetForeColor(DWORD dwForeColor) {
    m_dwForeColor = dwForeColor;
    Invalidate();
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("foreimage")) == 0) {
        SetForeImage(pstrValue);
        return;
    }
    if (NameCompare(pstrName, _T("hor")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetHorizontal(b); });
        return;
    }
    if (NameCompare(pstrName, _T("isstretchfore")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetStretchForeImage(b); });
        return;
    }
    if (NameCompare(pstrName, _T("min")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetMinValue(n); });
        return;
    }
    if (NameCompare(pstrName, _T("max")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetMaxValue(n); });
        return;
    }
    if (NameCompare(pstrName, _T("value")) == 0) {
        // Attributes take effect as they arrive: a value of 150 set while the maximum is 100
        // becomes 100, even if a maximum of 200 follows.
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetValue(n); });
        return;
    }
    if (NameCompare(pstrName, _T("forecolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetForeColor(c); });
        return;
    }
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

RECT CProgressUI::GetFillRect() const {
    RECT rc = m_rcItem;
    // Returns a rectangle of zero width, which PaintStatusImage skips, and keeps the division
    // below from dividing by zero.
    if (m_nMax <= m_nMin) {
        rc.right = rc.left;
        return rc;
    }
    const long long span = m_nMax - m_nMin;
    // Being 64 bits wide, part makes the products below 64-bit too. With a range of 0 to 200, a
    // value of 50 fills 300 * 50 / 200 = 75 of a width of 300. The division rounds down, so the
    // bar is full only at the maximum.
    const long long part = m_nValue - m_nMin;
    if (m_bHorizontal)
        rc.right = rc.left + static_cast<LONG>((rc.right - rc.left) * part / span);
    else
        rc.top = rc.bottom - static_cast<LONG>((rc.bottom - rc.top) * part / span);
    return rc;
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    RECT rc = GetFillRect();
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // The colour goes first so that the image lies over it; 0 means no colour.
    if (m_dwForeColor != 0)
        CRenderEngine::DrawColor(hDC, rc, m_dwForeColor);
    if (m_sForeImage.IsEmpty())
        return;
    // Modifiers are relative to the control's top-left corner.
    RECT rcRel = {rc.left - m_rcItem.left, rc.top - m_rcItem.top, rc.right - m_rcItem.left,
                  rc.bottom - m_rcItem.top};
    CDuiString sModify;
    // Stretching fits the whole image into the filled part. Otherwise source equals dest, so the
    // bar uncovers the image as it grows: a horizontal bar 300 wide and 20 high, filled to a
    // quarter, uses 0,0,75,20 for both.
    if (m_bStretchForeImage) {
        sModify.Format(_T("dest='%d,%d,%d,%d'"), rcRel.left, rcRel.top, rcRel.right, rcRel.bottom);
    } else {
        sModify.Format(_T("dest='%d,%d,%d,%d' source='%d,%d,%d,%d'"), rcRel.left, rcRel.top, rcRel.right,
                       rcRel.bottom, rcRel.left, rcRel.top, rcRel.right, rcRel.bottom);
    }
    DrawImage(hDC, m_sForeImage, sModify);
}

} // namespace DuiLib
