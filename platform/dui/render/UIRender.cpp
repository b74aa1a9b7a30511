#include "dui/render/UIRender.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/core/UIResourceManager.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <emmintrin.h>
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

namespace {

COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

} // namespace

void CRenderEngine::EnsureGdiplus() {
    static std::once_flag once;
    std::call_once(once, [] {
        static ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

namespace {

// Bitmaps the engine made, all 32-bit top-down DIB sections (GDI reports every section as
// bottom-up, so the orientation of a foreign one is unknown and it is drawn through GDI). Decoded
// and tinted images are stable: only they change through the engine alone, so only they get
// stretched copies kept for reuse.
struct EngineDib {
    LPVOID pBits;
    int cx;
    int cy;
    bool bStable;
};

struct ScaledKey {
    HBITMAP hBitmap;
    LONG l, t, r, b;
    int cx, cy;
    bool operator<(const ScaledKey& o) const {
        return std::tie(hBitmap, l, t, r, b, cx, cy) < std::tie(o.hBitmap, o.l, o.t, o.r, o.b, o.cx, o.cy);
    }
};

struct EngineBitmaps {
    std::mutex lock;
    std::map<HBITMAP, EngineDib> dibs;
    std::map<ScaledKey, HBITMAP> scaled;
    // Changes whenever an entry is added, changed or dropped, so that a thread may keep answers.
    std::atomic<unsigned> generation{0};

    void Add(HBITMAP hBitmap, LPVOID pBits, int cx, int cy) {
        std::lock_guard<std::mutex> g(lock);
        dibs[hBitmap] = EngineDib{pBits, cx, cy, false};
        ++generation;
    }
    void SetStable(HBITMAP hBitmap) {
        std::lock_guard<std::mutex> g(lock);
        auto it = dibs.find(hBitmap);
        if (it != dibs.end()) it->second.bStable = true;
        ++generation;
    }
    bool Find(HBITMAP hBitmap, EngineDib& d) {
        std::lock_guard<std::mutex> g(lock);
        auto it = dibs.find(hBitmap);
        if (it == dibs.end()) return false;
        d = it->second;
        return true;
    }
    void Delete(HBITMAP hBitmap) {
        {
            std::lock_guard<std::mutex> g(lock);
            dibs.erase(hBitmap);
            ForgetScaledLocked(hBitmap);
            ++generation;
        }
        ::DeleteObject(hBitmap);
    }
    void ForgetScaled(HBITMAP hBitmap) {
        std::lock_guard<std::mutex> g(lock);
        ForgetScaledLocked(hBitmap);
    }
    void ForgetScaledLocked(HBITMAP hBitmap) {
        auto it = scaled.lower_bound(ScaledKey{hBitmap, LONG_MIN, LONG_MIN, LONG_MIN, LONG_MIN, INT_MIN, INT_MIN});
        while (it != scaled.end() && it->first.hBitmap == hBitmap) {
            DropLocked(it->second);
            it = scaled.erase(it);
        }
    }
    void DropLocked(HBITMAP hScaled) {
        dibs.erase(hScaled);
        ++generation;
        ::DeleteObject(hScaled);
    }
    // Entries of bitmaps deleted behind the engine's back are dropped once the table grows.
    void SweepLocked() {
        for (auto it = dibs.begin(); it != dibs.end();) {
            DIBSECTION ds;
            if (::GetObjectW(it->first, sizeof(ds), &ds) != static_cast<int>(sizeof(ds)) ||
                ds.dsBm.bmBits != it->second.pBits) {
                it = dibs.erase(it);
                ++generation;
            } else {
                ++it;
            }
        }
    }
};

EngineBitmaps& Bitmaps() {
    static EngineBitmaps* s = new EngineBitmaps; // outlives every image freed at exit
    return *s;
}

HBITMAP CreateDib32(int cx, int cy, LPBYTE* ppBits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap) return nullptr;
    *ppBits = static_cast<LPBYTE>(pBits);
    EngineBitmaps& reg = Bitmaps();
    {
        std::lock_guard<std::mutex> g(reg.lock);
        if (reg.dibs.size() >= 4096) reg.SweepLocked();
    }
    reg.Add(hBitmap, pBits, cx, cy);
    return hBitmap;
}

bool IsAbsolutePath(const std::wstring& s) {
    return (s.size() > 1 && s[1] == L':') || (!s.empty() && (s[0] == L'\\' || s[0] == L'/'));
}

// One blit of a part of the bitmap selected in hdcBmp, stretched to rcDst.
void BlitPart(HDC hDC, HDC hdcBmp, const RECT& rcDst, const RECT& rcSrc, bool bAlpha, BYTE uFade) {
    int dw = rcDst.right - rcDst.left, dh = rcDst.bottom - rcDst.top;
    int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (bAlpha || uFade < 255) {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, uFade, static_cast<BYTE>(bAlpha ? AC_SRC_ALPHA : 0)};
        ::AlphaBlend(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        ::BitBlt(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, SRCCOPY);
    } else {
        ::StretchBlt(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, sw, sh, SRCCOPY);
    }
}

// The pixels of a 32-bit DIB section, row 0 at the top whatever the section's orientation.
struct DibPixels {
    DWORD* pTop = nullptr;
    int cx = 0;
    int cy = 0;
    int nStride = 0; // in pixels; negative for a bottom-up section
    DWORD* Row(int y) const { return pTop + static_cast<ptrdiff_t>(y) * nStride; }
};

// Stable images found lately on this thread. Only the engine frees them (FreeImage), so while
// the registry is unchanged they need neither its lock nor a check with GDI; a page draws the same
// few images hundreds of times a paint.
struct StableSeen {
    HBITMAP hBitmap = nullptr;
    unsigned generation = 0;
    EngineDib d = {};
};
thread_local StableSeen t_stableSeen[4];
thread_local unsigned t_stableNext = 0;

bool GetDibPixels(HBITMAP hBitmap, DibPixels& px, bool* pStable = nullptr) {
    if (!hBitmap) return false;
    EngineBitmaps& reg = Bitmaps();
    const unsigned generation = reg.generation.load(std::memory_order_acquire);
    EngineDib d;
    bool bSeen = false;
    for (const StableSeen& seen : t_stableSeen) {
        if (seen.hBitmap == hBitmap && seen.generation == generation) {
            d = seen.d;
            bSeen = true;
            break;
        }
    }
    if (!bSeen) {
        if (!reg.Find(hBitmap, d)) return false;
        BITMAP bm;
        if (::GetObjectW(hBitmap, sizeof(bm), &bm) != static_cast<int>(sizeof(bm)) || bm.bmBits != d.pBits ||
            bm.bmWidth != d.cx || bm.bmHeight != d.cy || bm.bmBitsPixel != 32) {
            return false;
        }
        if (d.bStable) {
            StableSeen& slot = t_stableSeen[t_stableNext++ % 4];
            slot.hBitmap = hBitmap;
            slot.generation = generation;
            slot.d = d;
        }
    }
    px.pTop = static_cast<DWORD*>(d.pBits);
    px.cx = d.cx;
    px.cy = d.cy;
    px.nStride = d.cx;
    if (pStable) *pStable = d.bStable;
    return d.cx > 0 && d.cy > 0;
}

// Where an image drawing goes. A DC drawing into a 32-bit DIB section in plain device coordinates
// with a rectangular clip takes full-strength images in software: under Wine every GDI call
// (selecting the bitmap, clipping, AlphaBlend) costs microseconds, a page repaints hundreds.
struct Target {
    HDC hDC = nullptr;
    bool bSoft = false;
    DibPixels px;
    RECT rcClip = {0, 0, 0, 0}; // the DC's clip within the section, device coordinates
};

thread_local TRenderSurface t_surface;

bool ReadTarget(HDC hDC, Target& t) {
    if (::GetMapMode(hDC) != MM_TEXT || ::GetGraphicsMode(hDC) != GM_COMPATIBLE || ::GetLayout(hDC) != 0)
        return false;
    POINT vp = {0, 0}, wo = {0, 0};
    ::GetViewportOrgEx(hDC, &vp);
    ::GetWindowOrgEx(hDC, &wo);
    if (vp.x != 0 || vp.y != 0 || wo.x != 0 || wo.y != 0) return false;
    if (!GetDibPixels(static_cast<HBITMAP>(::GetCurrentObject(hDC, OBJ_BITMAP)), t.px)) return false;
    RECT box;
    int type = ::GetClipBox(hDC, &box);
    if (type == NULLREGION) {
        t.rcClip = RECT{0, 0, 0, 0};
        return true;
    }
    if (type != SIMPLEREGION) return false;
    RECT bounds = {0, 0, t.px.cx, t.px.cy};
    if (!::IntersectRect(&t.rcClip, &box, &bounds)) t.rcClip = RECT{0, 0, 0, 0};
    return true;
}

// The paint path's own surface with a clip it vouches for is taken as recorded: under Wine the
// queries below cost about a microsecond per image. Every other DC, and the surface while its
// clip is not a rectangle the library set, is asked.
Target GetTarget(HDC hDC) {
    Target t;
    t.hDC = hDC;
    const TRenderSurface& s = t_surface;
    if (hDC == s.hDC && s.bClipKnown) {
        t.bSoft = true;
        t.px.pTop = s.pBits;
        t.px.cx = s.cx;
        t.px.cy = s.cy;
        t.px.nStride = s.cx;
        t.rcClip = s.rcClip;
        return t;
    }
    t.bSoft = ReadTarget(hDC, t);
    return t;
}

// Premultiplied source over destination, rounded as GDI's AlphaBlend rounds, two channels at a time.
inline DWORD BlendOver(DWORD dst, DWORD src) {
    unsigned ia = 255u - (src >> 24);
    DWORD rb = (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    DWORD ag = ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// x / (255 * 255) rounded down, exact for every x up to 255 * 255 * 255: multiplied by 2^40 / 65025
// rounded up, the error stays below one 65025th for products that small.
inline DWORD Div65025(DWORD x) {
    return static_cast<DWORD>((static_cast<unsigned long long>(x) * 16909061u) >> 40);
}

// Colour of a tinted light for each source brightness (the largest premultiplied channel), worked
// out on first use: a light image shows few brightnesses, and every key on a page has its own tint.
class TintTable {
public:
    TintTable(DWORD dwColor, int iLevel) {
        DWORD level = static_cast<DWORD>(std::max(0, std::min(255, iLevel)));
        m_c[0] = ((dwColor >> 16) & 0xFF) * level;
        m_c[1] = ((dwColor >> 8) & 0xFF) * level;
        m_c[2] = (dwColor & 0xFF) * level;
        std::fill(m_rgb, m_rgb + 256, kUnset);
    }
    DWORD Get(unsigned i) const {
        DWORD v = m_rgb[i];
        if (v == kUnset) {
            v = Div65025(m_c[0] * i) | (Div65025(m_c[1] * i) << 8) | (Div65025(m_c[2] * i) << 16);
            m_rgb[i] = v;
        }
        return v;
    }

private:
    static const DWORD kUnset = 0xFFFFFFFFu; // no colour has its top byte set
    DWORD m_c[3];
    mutable DWORD m_rgb[256];
};

inline DWORD Tinted(DWORD src, const TintTable& t) {
    unsigned i = std::max(src & 0xFF, std::max((src >> 8) & 0xFF, (src >> 16) & 0xFF));
    return t.Get(i) | (src & 0xFF000000u);
}

// The row loops in SSE2, which every machine the program runs on has, four pixels at a time. Each
// channel is worked exactly as BlendOver works it (16-bit products, the same rounding, the source
// added as a 32-bit word), so the pixels are BlendOver's bit for bit.
__attribute__((target("sse2"))) inline __m128i BlendOver4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    __m128i bias = _mm_set1_epi16(128);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(ia, ia)), bias);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(ia, ia)), bias);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    return _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
}

__attribute__((target("sse2"))) void BlendRow(DWORD* o, const DWORD* s, int w) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), src);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) != 0xFFFF) {
            __m128i* pd = reinterpret_cast<__m128i*>(o + x);
            _mm_storeu_si128(pd, BlendOver4(_mm_loadu_si128(pd), src));
        }
    }
    for (; x < w; ++x) {
        DWORD p = s[x];
        if ((p >> 24) == 255) o[x] = p;
        else if (p != 0) o[x] = BlendOver(o[x], p);
    }
}

// The light's colour for each pixel's brightness comes from the table: one lookup for four equal
// pixels (the flat parts of a light), four otherwise.
__attribute__((target("sse2"))) void BlendTintedRow(DWORD* o, const DWORD* s, int w, const TintTable& t) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i zero = _mm_setzero_si128();
    DWORD lastSrc = 0;
    __m128i lastLight = zero;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;
        __m128i p;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_shuffle_epi32(src, 0))) == 0xFFFF) {
            DWORD first = static_cast<DWORD>(_mm_cvtsi128_si32(src));
            if (first != lastSrc) {
                lastSrc = first;
                lastLight = _mm_set1_epi32(static_cast<int>(Tinted(first, t)));
            }
            p = lastLight;
        } else {
            __m128i m = _mm_max_epu8(src, _mm_max_epu8(_mm_srli_epi32(src, 8), _mm_srli_epi32(src, 16)));
            m = _mm_and_si128(m, low);
            __m128i lo = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t.Get(_mm_extract_epi16(m, 0)))),
                                            _mm_cvtsi32_si128(static_cast<int>(t.Get(_mm_extract_epi16(m, 2)))));
            __m128i hi = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t.Get(_mm_extract_epi16(m, 4)))),
                                            _mm_cvtsi32_si128(static_cast<int>(t.Get(_mm_extract_epi16(m, 6)))));
            p = _mm_or_si128(_mm_unpacklo_epi64(lo, hi), _mm_and_si128(src, alpha));
        }
        __m128i* pd = reinterpret_cast<__m128i*>(o + x);
        _mm_storeu_si128(pd, BlendOver4(_mm_loadu_si128(pd), p));
    }
    for (; x < w; ++x) {
        DWORD p = Tinted(s[x], t);
        if ((p >> 24) == 255) o[x] = p;
        else if (p != 0) o[x] = BlendOver(o[x], p);
    }
}

// Draws src's rectangle (sx, sy, size of rcDst) at rcDst, clipped to rcClip; sizes are equal.
void SoftBlit(const Target& t, const RECT& rcDst, const DibPixels& src, int sx, int sy, const RECT& rcClip,
              bool bAlpha, const TintTable* pTint) {
    RECT d;
    if (!::IntersectRect(&d, &rcDst, &rcClip)) return;
    sx += d.left - rcDst.left;
    sy += d.top - rcDst.top;
    if (sx < 0 || sy < 0 || sx + (d.right - d.left) > src.cx || sy + (d.bottom - d.top) > src.cy) return;
    int w = d.right - d.left;
    for (int y = d.top; y < d.bottom; ++y) {
        const DWORD* s = src.Row(sy + (y - d.top)) + sx;
        DWORD* o = t.px.Row(y) + d.left;
        if (pTint) BlendTintedRow(o, s, w, *pTint);
        else if (bAlpha) BlendRow(o, s, w);
        else std::memcpy(o, s, static_cast<size_t>(w) * 4);
    }
}

// One memory DC per thread to select bitmaps into; creating a DC per drawing costs more than the drawing.
class CScratchDC {
public:
    ~CScratchDC() {
        if (m_hDC) ::DeleteDC(m_hDC);
    }
    HDC Get() {
        if (!m_hDC) m_hDC = ::CreateCompatibleDC(nullptr);
        return m_hDC;
    }

private:
    HDC m_hDC = nullptr;
};

thread_local CScratchDC t_scratch;

// An alpha image's part stretched to cx x cy, made once by AlphaBlend onto transparent black, which
// leaves exactly the pixels AlphaBlend would stretch the part to.
bool GetStretched(HBITMAP hBitmap, const RECT& rcSrc, int cx, int cy, DibPixels& px) {
    EngineBitmaps& c = Bitmaps();
    ScaledKey key = {hBitmap, rcSrc.left, rcSrc.top, rcSrc.right, rcSrc.bottom, cx, cy};
    HBITMAP hScaled = nullptr;
    {
        std::lock_guard<std::mutex> g(c.lock);
        auto d = c.dibs.find(hBitmap);
        if (d == c.dibs.end() || !d->second.bStable) return false;
        auto it = c.scaled.find(key);
        if (it != c.scaled.end()) {
            // Stretched copies never leave the engine, so their registry entries need no check.
            auto sd = c.dibs.find(it->second);
            if (sd != c.dibs.end()) {
                px.pTop = static_cast<DWORD*>(sd->second.pBits);
                px.cx = px.nStride = sd->second.cx;
                px.cy = sd->second.cy;
                return true;
            }
            hScaled = it->second;
        }
    }
    if (!hScaled) {
        // A page shows few sizes of each image; a cache grown this far is being fed by a resize.
        if (static_cast<long long>(cx) * cy > 4096LL * 4096LL) return false;
        LPBYTE pBits = nullptr;
        hScaled = CreateDib32(cx, cy, &pBits);
        if (!hScaled) return false;
        std::memset(pBits, 0, static_cast<size_t>(cx) * cy * 4);
        HDC hdcSrc = t_scratch.Get();
        HDC hdcDst = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = ::SelectObject(hdcSrc, hBitmap);
        HGDIOBJ oldDst = ::SelectObject(hdcDst, hScaled);
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(hdcDst, 0, 0, cx, cy, hdcSrc, rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left,
                     rcSrc.bottom - rcSrc.top, bf);
        ::GdiFlush();
        ::SelectObject(hdcDst, oldDst);
        ::SelectObject(hdcSrc, oldSrc);
        ::DeleteDC(hdcDst);
        std::lock_guard<std::mutex> g(c.lock);
        if (c.scaled.size() >= 256) {
            for (auto& e : c.scaled) c.DropLocked(e.second);
            c.scaled.clear();
        }
        auto ins = c.scaled.emplace(key, hScaled);
        if (!ins.second) {
            c.DropLocked(hScaled);
            hScaled = ins.first->second;
        }
    }
    return GetDibPixels(hScaled, px);
}

// Everything one image drawing needs, decided once for all its nine-slice parts.
struct ImageJob {
    const Target* pTarget;
    HBITMAP hBitmap;
    DibPixels src;
    bool bSrcDib;
    RECT rcPaint;
    bool bAlpha;
    BYTE uFade;
    const TintTable* pTint; // only with a software target
    HDC hdcBmp = nullptr;   // selected lazily for GDI drawing
    HGDIOBJ hOld = nullptr;

    HDC BitmapDC() {
        if (!hdcBmp) {
            hdcBmp = t_scratch.Get();
            hOld = ::SelectObject(hdcBmp, hBitmap);
        }
        return hdcBmp;
    }
    void Release() {
        if (hdcBmp) ::SelectObject(hdcBmp, hOld);
        hdcBmp = nullptr;
    }
};

bool CanSoftPart(const ImageJob& job, const RECT& d, const RECT& s) {
    if (!job.pTarget->bSoft || !job.bSrcDib || job.uFade != 255) return false;
    int dw = d.right - d.left, dh = d.bottom - d.top;
    return (dw == s.right - s.left && dh == s.bottom - s.top) || job.bAlpha;
}

void DrawPart(ImageJob& job, const RECT& d, const RECT& s) {
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const Target& t = *job.pTarget;
    // GDI decides what a source rectangle reaching outside the bitmap draws (AlphaBlend: nothing).
    bool bInside = job.bSrcDib && s.left >= 0 && s.top >= 0 && s.right <= job.src.cx && s.bottom <= job.src.cy;
    if (bInside && CanSoftPart(job, d, s)) {
        RECT rcClip;
        if (!::IntersectRect(&rcClip, &t.rcClip, &job.rcPaint)) return;
        if (dw == sw && dh == sh) {
            SoftBlit(t, d, job.src, s.left, s.top, rcClip, job.bAlpha, job.pTint);
            return;
        }
        DibPixels stretched;
        if (GetStretched(job.hBitmap, s, dw, dh, stretched)) {
            SoftBlit(t, d, stretched, 0, 0, rcClip, true, job.pTint);
            return;
        }
    }
    // A light that cannot be tinted here is left out rather than drawn untinted.
    if (job.pTint) return;
    // GDI: a part inside the paint rectangle needs no clip, an unstretched one is cut to it, only a
    // stretched part that crosses its edge takes a clip region.
    RECT inside;
    if (!::IntersectRect(&inside, &d, &job.rcPaint)) return;
    HDC hdcBmp = job.BitmapDC();
    if (::EqualRect(&inside, &d)) {
        BlitPart(t.hDC, hdcBmp, d, s, job.bAlpha, job.uFade);
    } else if (dw == sw && dh == sh) {
        RECT cut = {s.left + (inside.left - d.left), s.top + (inside.top - d.top), 0, 0};
        cut.right = cut.left + (inside.right - inside.left);
        cut.bottom = cut.top + (inside.bottom - inside.top);
        BlitPart(t.hDC, hdcBmp, inside, cut, job.bAlpha, job.uFade);
    } else {
        int saved = ::SaveDC(t.hDC);
        ::IntersectClipRect(t.hDC, job.rcPaint.left, job.rcPaint.top, job.rcPaint.right, job.rcPaint.bottom);
        BlitPart(t.hDC, hdcBmp, d, s, job.bAlpha, job.uFade);
        ::RestoreDC(t.hDC, saved);
    }
}

// Fills rcDst with copies of rcSrc at their own size, repeated across and/or down.
void TilePart(ImageJob& job, const RECT& rcDst, const RECT& rcSrc, bool xtiled, bool ytiled) {
    int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    if (sw <= 0 || sh <= 0) return;
    int stepX = xtiled ? sw : rcDst.right - rcDst.left;
    int stepY = ytiled ? sh : rcDst.bottom - rcDst.top;
    if (stepX <= 0 || stepY <= 0) return;
    for (int y = rcDst.top; y < rcDst.bottom; y += stepY) {
        for (int x = rcDst.left; x < rcDst.right; x += stepX) {
            RECT d = {x, y, std::min<LONG>(x + stepX, rcDst.right), std::min<LONG>(y + stepY, rcDst.bottom)};
            RECT s = rcSrc;
            if (xtiled) s.right = s.left + (d.right - d.left);
            if (ytiled) s.bottom = s.top + (d.bottom - d.top);
            DrawPart(job, d, s);
        }
    }
}

// Nine-slice: corners at their size, edges stretched (or tiled) along one axis, middle both.
void DrawNineSlice(const Target& target, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                   const RECT& rcCorners, bool bAlpha, BYTE uFade, bool hole, bool xtiled, bool ytiled,
                   const TintTable* pTint, const DibPixels* pSrc = nullptr) {
    RECT rcTest;
    if (!::IntersectRect(&rcTest, &rc, &rcPaint)) return;
    ImageJob job = {&target, hBitmap, DibPixels(), false, rcPaint, bAlpha, uFade, pTint};
    if (target.bSoft) {
        if (pSrc) job.src = *pSrc;
        job.bSrcDib = pSrc || GetDibPixels(hBitmap, job.src);
        if (job.bSrcDib) ::GdiFlush();
    }
    const LONG cl = rcCorners.left, ct = rcCorners.top, cr = rcCorners.right, cb = rcCorners.bottom;
    const LONG xs[4] = {rc.left, rc.left + cl, rc.right - cr, rc.right};
    const LONG ys[4] = {rc.top, rc.top + ct, rc.bottom - cb, rc.bottom};
    const LONG sxs[4] = {rcBmpPart.left, rcBmpPart.left + cl, rcBmpPart.right - cr, rcBmpPart.right};
    const LONG sys[4] = {rcBmpPart.top, rcBmpPart.top + ct, rcBmpPart.bottom - cb, rcBmpPart.bottom};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            bool middle = (i == 1 && j == 1);
            if (middle && hole) continue;
            RECT d = {xs[i], ys[j], xs[i + 1], ys[j + 1]};
            RECT s = {sxs[i], sys[j], sxs[i + 1], sys[j + 1]};
            if (d.right <= d.left || d.bottom <= d.top) continue;
            if (middle && (xtiled || ytiled)) {
                TilePart(job, d, s, xtiled, ytiled);
            } else {
                DrawPart(job, d, s);
            }
        }
    }
    job.Release();
}

} // namespace

TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCTSTR type, DWORD mask, HINSTANCE /*instance*/) {
    if (IS_INTRESOURCE(bitmap.m_lpstr) || !bitmap.m_lpstr || !*bitmap.m_lpstr) return nullptr;
    EnsureGdiplus();
    std::wstring name = bitmap.m_lpstr;
    LPCTSTR mapped = CResourceManager::GetInstance()->GetImagePath(name.c_str());
    if (mapped && *mapped) name = mapped;
    std::wstring path = IsAbsolutePath(name) ? name : std::wstring(CPaintManagerUI::GetResourcePath()) + name;

    Gdiplus::Bitmap* pBitmap = Gdiplus::Bitmap::FromFile(path.c_str());
    if (!pBitmap) return nullptr;
    if (pBitmap->GetLastStatus() != Gdiplus::Ok) {
        delete pBitmap;
        return nullptr;
    }
    int cx = static_cast<int>(pBitmap->GetWidth());
    int cy = static_cast<int>(pBitmap->GetHeight());
    Gdiplus::Rect rect(0, 0, cx, cy);
    Gdiplus::BitmapData data = {};
    if (cx <= 0 || cy <= 0 ||
        pBitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        delete pBitmap;
        return nullptr;
    }
    LPBYTE pDest = nullptr;
    HBITMAP hBitmap = CreateDib32(cx, cy, &pDest);
    bool bAlpha = false;
    if (hBitmap) {
        DWORD maskRgb = mask & 0x00FFFFFF;
        for (int y = 0; y < cy; ++y) {
            const BYTE* src = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            BYTE* dst = pDest + y * cx * 4;
            for (int x = 0; x < cx; ++x) {
                BYTE b = src[0], g = src[1], r = src[2], a = src[3];
                if (mask != 0 && ((DWORD(r) << 16) | (DWORD(g) << 8) | b) == maskRgb) a = 0;
                if (a < 255) bAlpha = true;
                dst[0] = static_cast<BYTE>(b * a / 255);
                dst[1] = static_cast<BYTE>(g * a / 255);
                dst[2] = static_cast<BYTE>(r * a / 255);
                dst[3] = a;
                src += 4;
                dst += 4;
            }
        }
    }
    pBitmap->UnlockBits(&data);
    delete pBitmap;
    if (!hBitmap) return nullptr;
    Bitmaps().SetStable(hBitmap);
    TImageInfo* info = new TImageInfo;
    info->hBitmap = hBitmap;
    info->pBits = pDest;
    info->nX = cx;
    info->nY = cy;
    info->bAlpha = bAlpha;
    info->sResType = type;
    info->dwMask = mask;
    return info;
}

void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete) {
    if (!bitmap) return;
    if (bitmap->hBitmap) {
        Bitmaps().Delete(bitmap->hBitmap);
    }
    bitmap->hBitmap = nullptr;
    bitmap->pBits = nullptr;
    if (bDelete) delete bitmap;
}

TImageInfo* CRenderEngine::TintImage(const TImageInfo* pSource, DWORD dwColor, int iLevel) {
    if (!pSource || !pSource->pBits) return nullptr;
    LPBYTE pDest = nullptr;
    HBITMAP hBitmap = CreateDib32(pSource->nX, pSource->nY, &pDest);
    if (!hBitmap) return nullptr;
    Bitmaps().SetStable(hBitmap);
    TImageInfo* info = new TImageInfo;
    info->hBitmap = hBitmap;
    info->pBits = pDest;
    info->nX = pSource->nX;
    info->nY = pSource->nY;
    info->bAlpha = true;
    TintImageInto(pSource, info, dwColor, iLevel);
    return info;
}

bool CRenderEngine::TintImageInto(const TImageInfo* pSource, TImageInfo* pDest, DWORD dwColor, int iLevel) {
    if (!pSource || !pSource->pBits || !pDest || !pDest->pBits || pSource->nX != pDest->nX ||
        pSource->nY != pDest->nY) {
        return false;
    }
    ::GdiFlush();
    Bitmaps().ForgetScaled(pDest->hBitmap);
    int level = std::max(0, std::min(255, iLevel));
    // Colour components already scaled by the level, in 0..255*255.
    unsigned cr = (dwColor & 0xFF) * level, cg = ((dwColor >> 8) & 0xFF) * level,
             cb = ((dwColor >> 16) & 0xFF) * level;
    const BYTE* src = pSource->pBits;
    BYTE* dst = pDest->pBits;
    size_t n = static_cast<size_t>(pSource->nX) * pSource->nY;
    for (size_t i = 0; i < n; ++i, src += 4, dst += 4) {
        // The source's brightness (premultiplied, so never above its alpha) shapes the light.
        unsigned intensity = std::max(src[0], std::max(src[1], src[2]));
        dst[0] = static_cast<BYTE>(cb * intensity / (255u * 255u));
        dst[1] = static_cast<BYTE>(cg * intensity / (255u * 255u));
        dst[2] = static_cast<BYTE>(cr * intensity / (255u * 255u));
        dst[3] = src[3];
    }
    return true;
}

HBITMAP CRenderEngine::CreateARGB32Bitmap(HDC /*hDC*/, int cx, int cy, BYTE** pBits) {
    if (cx <= 0 || cy <= 0) return nullptr;
    LPBYTE p = nullptr;
    HBITMAP hBitmap = CreateDib32(cx, cy, &p);
    if (hBitmap && pBits) *pBits = p;
    return hBitmap;
}

void CRenderEngine::DeleteARGB32Bitmap(HBITMAP hBitmap) {
    if (hBitmap) Bitmaps().Delete(hBitmap);
}

TRenderSurface& CRenderEngine::CurrentSurface() { return t_surface; }

bool CRenderEngine::ReadSurface(HDC hDC, TRenderSurface& s) {
    Target t;
    if (!hDC || !ReadTarget(hDC, t)) return false;
    s.hDC = hDC;
    s.pBits = t.px.pTop;
    s.cx = t.px.cx;
    s.cy = t.px.cy;
    s.rcClip = t.rcClip;
    s.bClipKnown = true;
    return true;
}

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool bAlpha, BYTE uFade, bool hole, bool xtiled,
                              bool ytiled) {
    if (!hDC || !hBitmap) return;
    RECT rcTest;
    if (!::IntersectRect(&rcTest, &rc, &rcPaint)) return;
    DrawNineSlice(GetTarget(hDC), hBitmap, rc, rcPaint, rcBmpPart, rcCorners, bAlpha, uFade, hole, xtiled, ytiled,
                  nullptr);
}

namespace {

bool DrawDecoded(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                 const TDrawInfo& info, const TImageInfo* pImage, const Target* pTarget = nullptr,
                 const TintTable* pTint = nullptr, const DibPixels* pSrc = nullptr) {
    if (!pImage) return false;
    RECT rcDest = rcItem;
    if (info.bDest) {
        RECT d = info.rcDest;
        if (pManager) pManager->GetDPIObj()->Scale(&d);
        rcDest.left = rcItem.left + d.left;
        rcDest.top = rcItem.top + d.top;
        rcDest.right = std::min(rcItem.left + d.right, rcItem.right);
        rcDest.bottom = std::min(rcItem.top + d.bottom, rcItem.bottom);
    }
    RECT rcSource = {0, 0, pImage->nX, pImage->nY};
    if (info.bSource) {
        rcSource = info.rcSource;
        rcSource.right = std::min<LONG>(rcSource.right, pImage->nX);
        rcSource.bottom = std::min<LONG>(rcSource.bottom, pImage->nY);
    }
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcDest, &rcItem)) return true;
    if (!::IntersectRect(&rcTemp, &rcDest, &rcPaint)) return true;
    if (!hDC || !pImage->hBitmap) return true;
    if (pTint) {
        // The tinted copy is always drawn with its alpha, as TintImage marks it.
        DrawNineSlice(*pTarget, pImage->hBitmap, rcDest, rcPaint, rcSource, info.rcCorner, true, info.uFade,
                      info.bHole, info.bTiledX, info.bTiledY, pTint, pSrc);
        return true;
    }
    DrawNineSlice(pTarget ? *pTarget : GetTarget(hDC), pImage->hBitmap, rcDest, rcPaint, rcSource, info.rcCorner,
                  pImage->bAlpha, info.uFade, info.bHole, info.bTiledX, info.bTiledY, nullptr);
    return true;
}

// Skins name their images by descriptor strings that painting hands over on every frame; each
// string is parsed once per thread.
struct ParsedDescriptor {
    bool bOk = false;
    TDrawInfo info;
};

const ParsedDescriptor& ParseCached(LPCTSTR pStrImage, LPCTSTR pStrModify) {
    // Looked up by the text itself (an ordered map takes a view), so a hit builds no key string.
    thread_local std::map<std::wstring, ParsedDescriptor, std::less<>> cache;
    std::wstring modified;
    std::wstring_view key = pStrImage;
    if (pStrModify && *pStrModify) {
        modified = pStrImage;
        modified += L'\x01';
        modified += pStrModify;
        key = modified;
    }
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= 4096) cache.clear();
    ParsedDescriptor& d = cache[std::wstring(key)];
    d.bOk = ParseImageDescriptor(pStrImage, pStrModify, d.info);
    return d;
}

// Painting hands the same descriptor over on every frame; its manager keeps and traces it once.
void ReportBadDescriptor(CPaintManagerUI* pManager, LPCTSTR pStrImage) {
    std::wstring what = L"bad image descriptor '" + std::wstring(pStrImage) + L"'";
    if (pManager) pManager->AddSkinError(what.c_str());
    else ReportSkinError(what.c_str());
}

const TImageInfo* LookupImage(CPaintManagerUI* pManager, const TDrawInfo& info) {
    if (!pManager) return nullptr;
    return pManager->GetImageEx(info.sImageName, info.sResType.IsEmpty() ? nullptr : info.sResType.GetData(),
                                info.dwMask);
}

} // namespace

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo* pDrawInfo, HINSTANCE /*instance*/) {
    if (!pDrawInfo || pDrawInfo->sImageName.IsEmpty()) return false;
    // The manager reports an image that does not load, once.
    const TImageInfo* pImage = LookupImage(pManager, *pDrawInfo);
    if (!pImage) return false;
    return DrawDecoded(hDC, pManager, rcItem, rcPaint, *pDrawInfo, pImage);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance) {
    if (!pStrImage || !*pStrImage) return false;
    const ParsedDescriptor& parsed = ParseCached(pStrImage, pStrModify);
    if (!parsed.bOk) {
        ReportBadDescriptor(pManager, pStrImage);
        return false;
    }
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, &parsed.info, instance);
}

bool CRenderEngine::DrawTintedImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                          const RECT& rcPaint, LPCTSTR pStrImage, DWORD dwColor, int iLevel,
                                          bool bLit) {
    if (!bLit) return DrawImageString(hDC, pManager, rcItem, rcPaint, pStrImage);
    if (!pStrImage || !*pStrImage || !pManager) return false;
    const ParsedDescriptor& parsed = ParseCached(pStrImage, nullptr);
    if (!parsed.bOk) {
        ReportBadDescriptor(pManager, pStrImage);
        return false;
    }
    const TDrawInfo& info = parsed.info;
    const TImageInfo* pImage = LookupImage(pManager, info);
    if (!pImage) return false;
    // Into a software target the light is tinted while it is blended, with no tinted copy at all.
    Target target = hDC ? GetTarget(hDC) : Target();
    DibPixels src;
    bool bStable = false;
    if (target.bSoft && info.uFade == 255 && GetDibPixels(pImage->hBitmap, src, &bStable) && bStable) {
        TintTable tint(dwColor, iLevel);
        return DrawDecoded(hDC, pManager, rcItem, rcPaint, info, pImage, &target, &tint, &src);
    }
    return DrawDecoded(hDC, pManager, rcItem, rcPaint, info, pManager->GetTintedImage(pImage, dwColor, iLevel),
                       hDC ? &target : nullptr);
}

namespace {

// A face image with its tinted light over it, composed once per size, descriptors, colour and level:
// a picture's keys look alike, and a lighting effect shows each colour on many keys and frames.
struct LitFaceKey {
    int cx, cy;
    DWORD dwColor;
    int iLevel;
    std::wstring_view face, light;
    auto Tie() const { return std::tie(cx, cy, dwColor, iLevel, face, light); }
};
struct LitFace {
    std::wstring face, light; // the key's views point here
    HBITMAP hBitmap = nullptr;
    DibPixels px;
};
struct LitFaceLess {
    bool operator()(const LitFaceKey& a, const LitFaceKey& b) const { return a.Tie() < b.Tie(); }
};

class LitFaceCache {
public:
    ~LitFaceCache() { Clear(); }
    const LitFace* Get(CPaintManagerUI* pManager, int cx, int cy, LPCTSTR pStrFace, LPCTSTR pStrLight,
                       DWORD dwColor, int iLevel) {
        const LitFaceKey key = {cx, cy, dwColor, iLevel, pStrFace, pStrLight};
        auto it = m_faces.find(key);
        if (it != m_faces.end())
            return it->second.get();
        // A page shows few sizes and a bounded set of colours; past that the cache starts over.
        if (m_faces.size() >= 512)
            Clear();
        auto face = std::make_unique<LitFace>();
        face->face = pStrFace;
        face->light = pStrLight;
        LPBYTE pBits = nullptr;
        face->hBitmap = CreateDib32(cx, cy, &pBits);
        if (!face->hBitmap)
            return nullptr;
        std::memset(pBits, 0, static_cast<size_t>(cx) * cy * 4);
        // Drawn by the same paths as a direct drawing, onto transparent black.
        HDC hdc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hdc, face->hBitmap);
        const RECT rc = {0, 0, cx, cy};
        CRenderEngine::DrawImageString(hdc, pManager, rc, rc, pStrFace);
        CRenderEngine::DrawTintedImageString(hdc, pManager, rc, rc, pStrLight, dwColor, iLevel, true);
        ::GdiFlush();
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
        face->px.pTop = reinterpret_cast<DWORD*>(pBits);
        face->px.cx = face->px.nStride = cx;
        face->px.cy = cy;
        const LitFaceKey stored = {cx, cy, dwColor, iLevel, face->face, face->light};
        return m_faces.emplace(stored, std::move(face)).first->second.get();
    }

private:
    void Clear() {
        for (auto& e : m_faces)
            Bitmaps().Delete(e.second->hBitmap);
        m_faces.clear();
    }
    std::map<LitFaceKey, std::unique_ptr<LitFace>, LitFaceLess> m_faces;
};

thread_local LitFaceCache t_litFaces;

} // namespace

bool CRenderEngine::DrawLitImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                       const RECT& rcPaint, LPCTSTR pStrFace, LPCTSTR pStrLight,
                                       DWORD dwColor, int iLevel) {
    if (!hDC || !pManager || !pStrFace || !*pStrFace || !pStrLight || !*pStrLight)
        return false;
    RECT rcClip;
    if (!::IntersectRect(&rcClip, &rcItem, &rcPaint))
        return true;
    const int cx = rcItem.right - rcItem.left, cy = rcItem.bottom - rcItem.top;
    const Target target = GetTarget(hDC);
    const LitFace* face = nullptr;
    if (target.bSoft && static_cast<long long>(cx) * cy <= 256LL * 256LL)
        face = t_litFaces.Get(pManager, cx, cy, pStrFace, pStrLight, dwColor, iLevel);
    if (!face) {
        DrawImageString(hDC, pManager, rcItem, rcPaint, pStrFace);
        return DrawTintedImageString(hDC, pManager, rcItem, rcPaint, pStrLight, dwColor, iLevel, true);
    }
    if (::IntersectRect(&rcClip, &rcClip, &target.rcClip))
        SoftBlit(target, rcItem, face->px, 0, 0, rcClip, true, nullptr);
    return true;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    BYTE alpha = static_cast<BYTE>(color >> 24);
    if (alpha == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (alpha == 255) {
        COLORREF old = ::SetBkColor(hDC, ToColorRef(color));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        ::SetBkColor(hDC, old);
        return;
    }
    DWORD premultiplied = (static_cast<DWORD>(alpha) << 24) | (((color >> 16) & 0xFF) * alpha / 255) << 16 |
                          (((color >> 8) & 0xFF) * alpha / 255) << 8 | ((color & 0xFF) * alpha / 255);
    Target t = GetTarget(hDC);
    if (t.bSoft) {
        RECT d;
        if (!::IntersectRect(&d, &rc, &t.rcClip)) return;
        ::GdiFlush();
        for (int y = d.top; y < d.bottom; ++y) {
            DWORD* o = t.px.Row(y);
            for (int x = d.left; x < d.right; ++x) o[x] = BlendOver(o[x], premultiplied);
        }
        return;
    }
    // One translucent pixel per thread, stretched over the rectangle.
    thread_local LPBYTE t_pPixel = nullptr;
    thread_local HBITMAP t_hPixel = CreateDib32(1, 1, &t_pPixel);
    if (!t_hPixel) return;
    ::GdiFlush();
    *reinterpret_cast<DWORD*>(t_pPixel) = premultiplied;
    HDC hdcBmp = t_scratch.Get();
    HGDIOBJ hOld = ::SelectObject(hdcBmp, t_hPixel);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcBmp, 0, 0, 1, 1, bf);
    ::SelectObject(hdcBmp, hOld);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                                 int /*nSteps*/) {
    TRIVERTEX v[2] = {};
    v[0].x = rc.left;
    v[0].y = rc.top;
    v[0].Red = static_cast<COLOR16>(((dwFirst >> 16) & 0xFF) << 8);
    v[0].Green = static_cast<COLOR16>(((dwFirst >> 8) & 0xFF) << 8);
    v[0].Blue = static_cast<COLOR16>((dwFirst & 0xFF) << 8);
    v[1].x = rc.right;
    v[1].y = rc.bottom;
    v[1].Red = static_cast<COLOR16>(((dwSecond >> 16) & 0xFF) << 8);
    v[1].Green = static_cast<COLOR16>(((dwSecond >> 8) & 0xFF) << 8);
    v[1].Blue = static_cast<COLOR16>((dwSecond & 0xFF) << 8);
    GRADIENT_RECT r = {0, 1};
    ::GradientFill(hDC, v, 2, &r, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
    HPEN hPen = ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, rc.left, rc.top, nullptr);
    ::LineTo(hDC, rc.right, rc.bottom);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
    if (nSize <= 0) return;
    if (nStyle == PS_SOLID) {
        // Border drawn inside the rectangle, as four fills.
        RECT r;
        r = {rc.left, rc.top, rc.right, std::min<LONG>(rc.top + nSize, rc.bottom)};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {rc.left, std::max<LONG>(rc.bottom - nSize, rc.top), rc.right, rc.bottom};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {rc.left, rc.top + nSize, std::min<LONG>(rc.left + nSize, rc.right), rc.bottom - nSize};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {std::max<LONG>(rc.right - nSize, rc.left), rc.top + nSize, rc.right, rc.bottom - nSize};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        return;
    }
    HPEN hPen = ::CreatePen(nStyle | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                                  int nStyle) {
    HPEN hPen = ::CreatePen(nStyle | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!pstrText) return;
    HFONT hFont = pManager ? pManager->GetFont(iFont) : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hDC, ToColorRef(dwTextColor));
    const UINT vertical = uStyle & (DT_VCENTER | DT_BOTTOM);
    if (vertical && !(uStyle & (DT_SINGLELINE | DT_CALCRECT))) {
        // The system centres or lowers single lines only; wrapped text is placed by its measured height.
        RECT measured = rc;
        ::DrawTextW(hDC, pstrText, -1, &measured, (uStyle & ~(DT_VCENTER | DT_BOTTOM)) | DT_NOPREFIX | DT_CALCRECT);
        const LONG room = (rc.bottom - rc.top) - (measured.bottom - measured.top);
        RECT placed = rc;
        if (room > 0) placed.top += (uStyle & DT_BOTTOM) ? room : room / 2;
        ::DrawTextW(hDC, pstrText, -1, &placed, (uStyle & ~(DT_VCENTER | DT_BOTTOM)) | DT_NOPREFIX);
    } else {
        ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    }
    ::SetTextColor(hDC, oldColor);
    ::SetBkMode(hDC, oldMode);
    ::SelectObject(hDC, hOldFont);
}

TImageInfo* CRenderEngine::CreateTextImage(CPaintManagerUI* pManager, int cx, int cy, LPCTSTR pstrText,
                                           DWORD dwTextColor, int iFont, UINT uStyle) {
    if (cx <= 0 || cy <= 0 || !pstrText) return nullptr;
    LPBYTE pBits = nullptr;
    HBITMAP hBitmap = CreateDib32(cx, cy, &pBits);
    if (!hBitmap) return nullptr;
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    const size_t n = static_cast<size_t>(cx) * cy;
    memset(pBits, 0, n * 4);
    // White on black gives each pixel's coverage; the brightest channel stands for it.
    RECT rc = {0, 0, cx, cy};
    DrawText(hdc, pManager, rc, pstrText, 0xFFFFFFFF, iFont, uStyle);
    ::GdiFlush();
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    const unsigned r = (dwTextColor >> 16) & 0xFF, g = (dwTextColor >> 8) & 0xFF, b = dwTextColor & 0xFF;
    DWORD* px = reinterpret_cast<DWORD*>(pBits);
    for (size_t i = 0; i < n; ++i) {
        const DWORD v = px[i];
        const unsigned a = std::max(v & 0xFF, std::max((v >> 8) & 0xFF, (v >> 16) & 0xFF));
        px[i] = a << 24 | (r * a + 127) / 255 << 16 | (g * a + 127) / 255 << 8 | (b * a + 127) / 255;
    }
    Bitmaps().SetStable(hBitmap);
    TImageInfo* info = new TImageInfo;
    info->hBitmap = hBitmap;
    info->pBits = pBits;
    info->nX = cx;
    info->nY = cy;
    info->bAlpha = true;
    return info;
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle) {
    RECT rc = {0, 0, 9999, 9999};
    DrawText(hDC, pManager, rc, pstrText, 0, iFont, uStyle | DT_CALCRECT);
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    return sz;
}

} // namespace DuiLib
