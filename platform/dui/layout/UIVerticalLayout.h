/*
 * Declares the vertical stacking container, which adds no state and overrides only identity,
 * control flags and placement.
 */
#pragma once
#include "dui/core/UIContainer.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

} // namespace DuiLib
