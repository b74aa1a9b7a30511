/*
 * Paints the stored samples as bars, scaled to the current height at each paint, so a resize needs
 * no change to the data.
 */
#include "pages/widgets/AudioRecordUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CAudioRecordUI)

CAudioRecordUI::CAudioRecordUI() {
    // Samples from 256 on stay 0 and so draw no bar.
    for (int i = 0; i < 256; ++i)
        m_Samples[i] = i;
}

CAudioRecordUI::~CAudioRecordUI() = default;

LPCTSTR CAudioRecordUI::GetClass() const {
    return _T("AudioRecord");
}

void CAudioRecordUI::PaintStatusImage(HDC hDC) {
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(0xFFFFFFFF));
    const int width = m_rcItem.right - m_rcItem.left;
    const int height = m_rcItem.bottom - m_rcItem.top;
    for (int i = 0; i < kSampleCount && 2 * i < width; ++i) {
        // The product is 64-bit so that large samples cannot overflow. Sample 255 at height 200
        // gives level 6.
        const long long level = static_cast<long long>(m_Samples[i]) * height / 8192;
        RECT bar = {m_rcItem.left + 2 * i, static_cast<LONG>(m_rcItem.top + (height - level)),
                    m_rcItem.left + 2 * i + 1, m_rcItem.bottom - 1};
        if (bar.top < m_rcItem.top)
            bar.top = m_rcItem.top;
        if (bar.bottom > bar.top)
            CRenderEngine::DrawColor(hDC, bar, 0xFF000000);
    }
}

} // namespace DuiLib
