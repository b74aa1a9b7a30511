#include "pages/widgets/DeviceKeyButtonUI.h"

#include <cwchar>

namespace DuiLib {

IMPLEMENT_DUICONTROL(CDeviceKeyButtonUI)

namespace {

// "RRGGBB" or "AARRGGBB" in hexadecimal, with or without a leading "#".
bool IsHexColour(LPCTSTR value) {
    if (!value)
        return false;
    if (*value == L'#')
        ++value;
    size_t n = wcslen(value);
    if (n == 0 || n > 8)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (!iswxdigit(value[i]))
            return false;
    }
    return true;
}

} // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI() = default;

CDeviceKeyButtonUI::~CDeviceKeyButtonUI() {
    FreeLabelImage();
}

void CDeviceKeyButtonUI::FreeLabelImage() {
    if (m_pLabelImage)
        CRenderEngine::FreeImage(m_pLabelImage);
    m_pLabelImage = nullptr;
}

void CDeviceKeyButtonUI::DrawTextIn(HDC hDC, DWORD dwColor) {
    if (!m_pManager)
        return;
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    const RECT rc = GetTextRect();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return;
    HFONT font = m_pManager->GetFont(m_iFont);
    if (!m_pLabelImage || m_pLabelImage->nX != cx || m_pLabelImage->nY != cy || m_sLabelText != text ||
        m_dwLabelColour != dwColor || m_hLabelFont != font || m_uLabelStyle != m_uTextStyle) {
        FreeLabelImage();
        m_pLabelImage = CRenderEngine::CreateTextImage(m_pManager, cx, cy, text, dwColor, m_iFont, m_uTextStyle);
        m_sLabelText = text;
        m_dwLabelColour = dwColor;
        m_hLabelFont = font;
        m_uLabelStyle = m_uTextStyle;
    }
    if (!m_pLabelImage) {
        CButtonUI::DrawTextIn(hDC, dwColor);
        return;
    }
    const RECT part = {0, 0, cx, cy};
    const RECT corners = {0, 0, 0, 0};
    CRenderEngine::DrawImage(hDC, m_pLabelImage->hBitmap, rc, m_rcPaint, part, corners, true);
}

LPCTSTR CDeviceKeyButtonUI::GetClass() const {
    return L"DeviceKeyButton";
}

LPVOID CDeviceKeyButtonUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, L"DeviceKeyButton") == 0)
        return this;
    return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoInit() {}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && IsMouseEnabled() && IsEnabled() &&
        ::PtInRect(&m_rcItem, event.ptMouse)) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        if (m_pManager)
            m_pManager->SendNotify(this, L"dbclick");
        Invalidate();
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, L"lightimage") == 0) {
        SetLightImage(pstrValue);
    } else if (NameCompare(pstrName, L"keysetimage") == 0) {
        SetKeySetImage(pstrValue);
    } else if (NameCompare(pstrName, L"keyunsetimage") == 0) {
        SetKeyUnsetImage(pstrValue);
    } else if (NameCompare(pstrName, L"gmnametextcolor") == 0) {
        // Older device skins name a text colour the picture does not draw; it is accepted and unused.
        if (!IsHexColour(pstrValue))
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CDeviceKeyButtonUI::PaintBkColor(HDC hDC) {
    CButtonUI::PaintBkColor(hDC);
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
    m_uButtonState = CStateImages::StateOf(this, m_uButtonState);
    const CDuiString& face = m_images.Pick(m_uButtonState);
    const bool plain = m_sForeImage.IsEmpty() && m_sHotForeImage.IsEmpty() && m_sPushedForeImage.IsEmpty();
    // A lit key repaints on every frame of an effect: its face and light are blended as one image.
    if (m_bLit && !m_sLightImage.IsEmpty() && plain && !face.IsEmpty()) {
        CRenderEngine::DrawLitImageString(hDC, m_pManager, m_rcItem, m_rcPaint, face, m_sLightImage,
                                          m_dwLightColour, m_iLightLevel);
    } else {
        CButtonUI::PaintStatusImage(hDC);
        if (m_bLit && !m_sLightImage.IsEmpty())
            DrawImage(hDC, m_sLightImage, m_dwLightColour, m_iLightLevel, m_bLit);
    }
    if (m_iKeyUnsetFlag == 0 && !m_sKeyUnsetImage.IsEmpty())
        DrawImage(hDC, m_sKeyUnsetImage);
    if (m_iKeySetFlag == 0 && !m_sKeySetImage.IsEmpty())
        DrawImage(hDC, m_sKeySetImage);
}

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR image) {
    m_sLightImage = image ? image : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR image) {
    m_sKeySetImage = image ? image : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeyUnsetImage(LPCTSTR image) {
    m_sKeyUnsetImage = image ? image : L"";
    Invalidate();
}

bool CDeviceKeyButtonUI::SetLight(DWORD colour, int level, bool lit) {
    if (colour == m_dwLightColour && level == m_iLightLevel && lit == m_bLit)
        return false;
    const bool shows = (m_bLit || lit) && !m_sLightImage.IsEmpty();
    m_dwLightColour = colour;
    m_iLightLevel = level;
    m_bLit = lit;
    return shows;
}

void CDeviceKeyButtonUI::SetFlag(int& member, int flag) {
    if (member == flag)
        return;
    member = flag;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetFlag(int flag) {
    SetFlag(m_iKeySetFlag, flag);
}

void CDeviceKeyButtonUI::SetKeyUnsetFlag(int flag) {
    SetFlag(m_iKeyUnsetFlag, flag);
}

void CDeviceKeyButtonUI::SetEditingFlag(int flag) {
    SetFlag(m_iEditingFlag, flag);
}

} // namespace DuiLib
