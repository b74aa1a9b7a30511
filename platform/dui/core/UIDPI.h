#pragma once
#include <windows.h>

namespace DuiLib {

// Scales skin pixel values from 96 DPI to the window's DPI.
class CDPI {
public:
    CDPI() = default;

    int GetDPI() const { return m_nDPI; }
    void SetScale(UINT uDPI);
    int GetScale() const { return m_nScale; }

    int Scale(int iValue) const;
    RECT Scale(RECT rcRect) const;
    void Scale(RECT* pRect) const;
    void Scale(POINT* pPoint) const;
    POINT Scale(POINT ptPoint) const;
    void Scale(SIZE* pSize) const;
    SIZE Scale(SIZE szSize) const;

    // The system's DPI for the primary screen.
    static int GetMainMonitorDPI();

private:
    int m_nDPI = 96;
    int m_nScale = 100;
};

} // namespace DuiLib
