#pragma once
#include "dui/layout/UIVerticalLayout.h"

namespace DuiLib {

class CListUI;

// The scrolling column of rows inside a list.
class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* pOwner);

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    CListUI* GetOwner() const;

    void DoEvent(TEventUI& event) override;

protected:
    CListUI* m_pOwner;
};

} // namespace DuiLib
