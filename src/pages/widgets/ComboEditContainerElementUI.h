#pragma once
#include "dui/UIlib.h"
#include "pages/common/SkinContract.h"

namespace DuiLib {

// A list row built from "XML\ComboEditElementItem.xml": two labels ("text1", "text2") and a
// delay edit ("delay_edit"). It draws no status image of its own, and Enter on it sends
// "return" besides activating it.
class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
    DECLARE_DUICONTROL(CComboEditContainerElementUI)
public:
    CComboEditContainerElementUI();
    ~CComboEditContainerElementUI() override;

    static SkinControlList SkinControls();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void Notify(TNotifyUI& msg) override;

    CLabelUI* GetText1() const { return m_pText1; }
    CLabelUI* GetText2() const { return m_pText2; }
    CEditUI* GetDelayEdit() const { return m_pDelayEdit; }

private:
    CLabelUI* m_pText1 = nullptr;
    CLabelUI* m_pText2 = nullptr;
    CEditUI* m_pDelayEdit = nullptr;
    CDuiString m_sLastNotify;
    bool m_bBuilt = false;
};

} // namespace DuiLib
