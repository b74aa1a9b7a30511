/*
 * Routes a notification to a handler by walking static tables of type, control name and member
 * function. NotifyPump first tries the pump registered under the message's virtual window name,
 * then this object's own maps; LoopDispatch does the matching and the call. The base map here has
 * no rows and no parent, which ends every chain that reaches it.
 */
#include "dui/windows/UINotifyPump.h"

#include "dui/core/UIControl.h"

namespace DuiLib {

namespace {

CDuiString VirtualWndKey(const CDuiString& name) {
    CDuiString key(name);
    key.MakeLower();
    return key;
}

// Null and empty text compare equal; the comparison is case-sensitive.
bool SameText(LPCTSTR a, LPCTSTR b) {
    return wcscmp(a ? a : L"", b ? b : L"") == 0;
}

} // namespace

const DUI_MSGMAP* CNotifyPump::_GetBaseMessageMap() {
    return nullptr;
}

const DUI_MSGMAP_ENTRY* CNotifyPump::_GetMessageEntries() {
    // LoopDispatch stops at the DuiSig_end row, so a table without it would be read past its end.
    static const DUI_MSGMAP_ENTRY entries[] = {{nullptr, nullptr, DuiSig_end, nullptr}};
    return entries;
}

const DUI_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap,
                                            &CNotifyPump::_GetMessageEntries};

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const {
    return &CNotifyPump::messageMap;
}

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    if (strName.IsEmpty() || !pObject)
        return false;
    // The map keeps a raw pointer and never deletes it, so remove the name before pObject dies. On
    // a duplicate, emplace leaves the first pump in place.
    return m_VirtualWndMap.emplace(VirtualWndKey(strName), pObject).second;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) {
    return m_VirtualWndMap.erase(VirtualWndKey(strName)) > 0;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        auto it = m_VirtualWndMap.find(VirtualWndKey(msg.sVirtualWnd));
        // A registered pump that finds no match returns false, and the message falls through to
        // this object's maps.
        if (it != m_VirtualWndMap.end() && it->second->LoopDispatch(msg))
            return true;
    }
    return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    CDuiString senderName;
    if (msg.pSender)
        senderName = msg.pSender->GetName();
    for (const DUI_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap()) {
        // Both candidates restart for each map, so a derived map's type-only row beats a base
        // map's named row.
        const DUI_MSGMAP_ENTRY* pTypeOnly = nullptr;
        const DUI_MSGMAP_ENTRY* pNamed = nullptr;
        for (const DUI_MSGMAP_ENTRY* e = pMap->pfnGetEntries(); e->nSig != DuiSig_end; ++e) {
            if (!SameText(e->sMsgType, msg.sType.GetData()))
                continue;
            if (e->sCtrlName && *e->sCtrlName) {
                if (!pNamed && msg.pSender && SameText(e->sCtrlName, senderName.GetData()))
                    pNamed = e;
            } else if (!pTypeOnly) {
                pTypeOnly = e;
            }
        }
        const DUI_MSGMAP_ENTRY* pEntry = pNamed ? pNamed : pTypeOnly;
        if (pEntry) {
            (this->*(pEntry->pfn))(msg);
            return true;
        }
    }
    return false;
}

} // namespace DuiLib
