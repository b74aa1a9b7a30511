#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// An audio level graph: a white field with one black bar per two pixels of width, sample i
// (of 500) at x = 2i, scaled so that 8192 fills the height. The samples start as a ramp.
class CAudioRecordUI : public CLabelUI {
    DECLARE_DUICONTROL(CAudioRecordUI)
public:
    static const int kSampleCount = 500;

    CAudioRecordUI();
    ~CAudioRecordUI() override;

    LPCTSTR GetClass() const override;
    void PaintStatusImage(HDC hDC) override;

    int GetSample(int i) const { return i >= 0 && i < kSampleCount ? m_Samples[i] : 0; }

private:
    int m_Samples[kSampleCount] = {};
};

} // namespace DuiLib
