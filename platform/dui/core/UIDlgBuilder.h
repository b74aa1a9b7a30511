#pragma once
#include "dui/core/UIDefine.h"

#include <memory>
#include <vector>

namespace DuiLib {

// Builds a control tree from a skin file. Controls are created by tag name: the library's own
// classes first, then CControlFactory, then the callback. Every problem (unknown element or
// attribute, bad value, missing include or file) is traced with file and line and kept in
// GetErrors.
class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // xml: XML text starting with '<', a res.xml id, or a file relative to the resource path.
    CControlUI* Create(STRINGorID xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Builds again from the document the last Create loaded.
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                       CControlUI* pParent = nullptr);

    const std::vector<CDuiString>& GetErrors() const;
    int GetErrorCount() const;
    IDialogBuilderCallback* GetCallback() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

} // namespace DuiLib
