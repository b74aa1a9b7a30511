#pragma once
#include "dui/controls/UIOption.h"

namespace DuiLib {

// An option used as a check box: its check state is its selected state.
class CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetCheck(bool bCheck, bool bTriggerEvent = true);
    bool GetCheck() const;
};

} // namespace DuiLib
