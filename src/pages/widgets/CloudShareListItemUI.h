#pragma once
#include "dui/UIlib.h"
#include "pages/widgets/HotFrameListRowUI.h"

namespace DuiLib {

// A plain list row that draws a one-pixel frame while hot and not selected (when its list has a
// hot image).
class CCloudShareListItemUI : public CHotFrameListRowUI {
    DECLARE_DUICONTROL(CCloudShareListItemUI)
public:
    CCloudShareListItemUI();
    ~CCloudShareListItemUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

protected:
    bool FrameHeldBack() override { return m_bSelected; }
};

} // namespace DuiLib
