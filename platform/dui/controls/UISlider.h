#pragma once
#include "dui/controls/UIProgress.h"
#include "dui/controls/UIStateImages.h"

namespace DuiLib {

// A progress bar with a thumb the user drags; the wheel moves it by the change step.
// "valuechanged" follows a drag or wheel step that changed the value; with "sendmove" the drag
// also reports each intermediate value as "movevaluechanged".
class CSliderUI : public CProgressUI {
public:
    CSliderUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;


    int GetChangeStep() const;
    void SetChangeStep(int step);
    SIZE GetThumbSize() const;
    void SetThumbSize(SIZE szXY);
    RECT GetThumbRect() const;
    LPCTSTR GetThumbImage() const;
    void SetThumbImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbHotImage() const;
    void SetThumbHotImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbPushedImage() const;
    void SetThumbPushedImage(LPCTSTR pStrImage);
    bool GetCanSendMove() const;
    void SetCanSendMove(bool bCanSend);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void OnEnabledChanged() override;
    int ValueFromPoint(POINT pt) const;
    SIZE GetScaledThumbSize() const;

    SIZE m_szThumb = {10, 10};
    UINT m_uButtonState = 0;
    int m_nStep = 1;
    int m_nDragStartValue = 0;
    bool m_bSendMove = false;
    CStateImages m_thumbImages;
};

} // namespace DuiLib
