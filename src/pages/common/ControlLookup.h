#pragma once
#include "dui/UIlib.h"

// Child controls of a panel, found by name inside the panel and checked for their class.
// A control that is missing or of another class is traced and gives nullptr, so that the
// operation needing it can do nothing instead of dereferencing it.
namespace PageLookup {

// Traces "panel: control 'name' missing" or "... is a <class>" once per call.
void TraceLookupFailure(DuiLib::CControlUI* owner, LPCTSTR name, DuiLib::CControlUI* found);

template <class T>
T* Find(DuiLib::CControlUI* owner, LPCTSTR name) {
    if (!owner || !name) return nullptr;
    DuiLib::CPaintManagerUI* pm = owner->GetManager();
    DuiLib::CControlUI* found = pm ? pm->FindSubControlByName(owner, name) : nullptr;
    T* typed = dynamic_cast<T*>(found);
    if (!typed) TraceLookupFailure(owner, name, found);
    return typed;
}

// Find with a decimal suffix: prefix "key_" and 3 give "key_3".
template <class T>
T* FindIndexed(DuiLib::CControlUI* owner, LPCTSTR prefix, int index) {
    DuiLib::CDuiString name;
    name.Format(L"%s%d", prefix, index);
    return Find<T>(owner, name.GetData());
}

} // namespace PageLookup

// A named child looked up on first use and kept; a failed lookup is repeated on the next use.
// The owner is the panel itself; the pointer is not owned.
template <class T>
class CachedControl {
public:
    explicit CachedControl(LPCTSTR name) : m_Name(name) {}
    T* Get(DuiLib::CControlUI* owner) {
        if (!m_Control) m_Control = PageLookup::Find<T>(owner, m_Name);
        return m_Control;
    }
    LPCTSTR Name() const { return m_Name; }
    void Reset() { m_Control = nullptr; }

private:
    LPCTSTR m_Name;
    T* m_Control = nullptr;
};
