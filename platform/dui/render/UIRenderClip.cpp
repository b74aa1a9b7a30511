/*
 * Each constructor saves the DC's state and narrows its clip; the destructor restores the DC. When
 * the DC is the one recorded in CRenderEngine::CurrentSurface(), the record's clip is updated and
 * put back in step with GDI's. BeginSurface swaps in a whole new record, so its object must exist
 * before the clips meant to be tracked for that DC. Objects on one DC must end in reverse order of
 * creation, because both RestoreDC and the saved record copies nest.
 */
#include "dui/render/UIRenderClip.h"

#include "dui/render/UIRender.h"

namespace DuiLib {

CRenderClip::CRenderClip(HDC hDC, const RECT& rc) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {
    ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    TRenderSurface& s = CRenderEngine::CurrentSurface();
    // For another DC m_bTracked stays false, so the destructor restores GDI's state but leaves the
    // record alone.
    if (hDC != s.hDC) return;
    m_bTracked = true;
    m_rcOldClip = s.rcClip;
    m_bOldKnown = s.bClipKnown;
    if (!s.bClipKnown) return;
    // GDI orders a reversed rectangle's corners; such a clip is left for GDI to report.
    if (rc.left > rc.right || rc.top > rc.bottom) {
        s.bClipKnown = false;
        return;
    }
    RECT r;
    if (!::IntersectRect(&r, &s.rcClip, &rc)) r = RECT{0, 0, 0, 0};
    s.rcClip = r;
}

CRenderClip::CRenderClip(HDC hDC, const RECT& rc, int cxRound, int cyRound) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {
    HRGN hRgn = ::CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, cxRound, cyRound);
    ::ExtSelectClipRgn(hDC, hRgn, RGN_AND);
    ::DeleteObject(hRgn);
    TRenderSurface& s = CRenderEngine::CurrentSurface();
    if (hDC != s.hDC) return;
    m_bTracked = true;
    m_rcOldClip = s.rcClip;
    m_bOldKnown = s.bClipKnown;
    // One rectangle cannot describe rounded corners, so the record's clip counts as unknown until
    // the destructor puts the old flag back.
    s.bClipKnown = false;
}

CRenderClip::CRenderClip(HDC hDC, const RECT& rc, SurfaceTag) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {
    ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    TRenderSurface& s = CRenderEngine::CurrentSurface();
    m_bSurface = true;
    m_hOldSurface = s.hDC;
    m_pOldBits = s.pBits;
    m_cxOld = s.cx;
    m_cyOld = s.cy;
    m_rcOldClip = s.rcClip;
    m_bOldKnown = s.bClipKnown;
    // Asked once per paint; a DC that is no engine surface, or clipped to more than a rectangle,
    // is asked on every drawing instead.
    TRenderSurface read;
    if (CRenderEngine::ReadSurface(hDC, read)) s = read;
    else s = TRenderSurface{};
}

CRenderClip CRenderClip::BeginSurface(HDC hDC, const RECT& rc) { return CRenderClip(hDC, rc, SurfaceTag{}); }

CRenderClip::~CRenderClip() {
    ::RestoreDC(m_hDC, m_nSaved);
    TRenderSurface& s = CRenderEngine::CurrentSurface();
    if (m_bSurface) {
        s.hDC = m_hOldSurface;
        s.pBits = m_pOldBits;
        s.cx = m_cxOld;
        s.cy = m_cyOld;
    }
    if (m_bSurface || m_bTracked) {
        s.rcClip = m_rcOldClip;
        s.bClipKnown = m_bOldKnown;
    }
}

} // namespace DuiLib
