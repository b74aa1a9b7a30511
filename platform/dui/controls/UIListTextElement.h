/*
 * Extends the label row with texts by column and a second pointer to its owner, through which the
 * list's text callback is found.
 */
#pragma once
#include "dui/controls/UIListLabelElement.h"

#include <vector>

namespace DuiLib {

// A row with one text per header column.
class CListTextElementUI : public CListLabelElementUI {
public:
    CListTextElementUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    CDuiString GetText(int iIndex) const;
    void SetText(int iIndex, LPCTSTR pstrText);

    void SetOwner(CControlUI* pOwner) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

protected:
    // Indexed by column and only as long as the highest column set, so it may be shorter than the
    // column count.
    std::vector<CDuiString> m_aTexts;
    IListUI* m_pListOwner = nullptr;
};

} // namespace DuiLib
