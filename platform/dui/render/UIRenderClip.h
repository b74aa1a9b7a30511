#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// Narrows a DC's clip for the object's lifetime and puts it back after. The rule that lets image
// drawing skip asking GDI for the clip: while a paint of the library draws into its back buffer,
// the clip of that DC changes only through this class, and nothing changes its coordinates or
// selected bitmap. Code that clips a DC by other means must not draw images into the back buffer
// while that clip holds; a DC that is not the back buffer is asked every time.
class CRenderClip {
public:
    // Clipped to the rectangle rc.
    CRenderClip(HDC hDC, const RECT& rc);
    // Clipped to the rounded rectangle rc (right and bottom inclusive) with corner ellipses of
    // cxRound x cyRound.
    CRenderClip(HDC hDC, const RECT& rc, int cxRound, int cyRound);
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

    // A paint into hDC, an engine surface such as the back buffer, clipped to rc: from here until
    // the object goes, the clips set through this class are what image drawing uses for hDC.
    static CRenderClip BeginSurface(HDC hDC, const RECT& rc);

private:
    struct SurfaceTag {};
    CRenderClip(HDC hDC, const RECT& rc, SurfaceTag);

    HDC m_hDC;
    int m_nSaved;
    bool m_bTracked = false;  // m_hDC is the thread's surface, whose record is put back after
    bool m_bSurface = false;  // this object made it the thread's surface
    RECT m_rcOldClip = {0, 0, 0, 0};
    bool m_bOldKnown = false;
    HDC m_hOldSurface = nullptr;
    DWORD* m_pOldBits = nullptr;
    int m_cxOld = 0;
    int m_cyOld = 0;
};

} // namespace DuiLib
