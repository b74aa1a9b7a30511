#pragma once
#include "dui/controls/UIButton.h"

namespace DuiLib {

// A button with a selected state. Options of one group (per window) exclude each other.
class COptionUI : public CButtonUI {
public:
    COptionUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;

    LPCTSTR GetGroup() const;
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const;
    // Selecting a grouped option clears the others of its group. "selectchanged" goes out only with
    // bTriggerEvent, and in a group only for the option that became selected.
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    LPCTSTR GetSelectedImage() const;
    void SetSelectedImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedHotImage() const;
    void SetSelectedHotImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedForedImage() const;
    void SetSelectedForedImage(LPCTSTR pStrImage);
    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor() const;
    void SetSelectedBkColor(DWORD dwBkColor);
    DWORD GetSelectBkColor() const;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    void OnEnabledChanged() override;
    // Clears the other options of the group; they notify their change only when bTriggerEvent.
    void ClearGroupOthers(bool bTriggerEvent = false);
    // A selected option scrolls into the view of the scrolling containers it lies in.
    void BringIntoView();

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedForeImage;
};

} // namespace DuiLib
