#pragma once
#include "dui/core/UIDefine.h"

#include <map>

namespace DuiLib {

class CNotifyPump;
typedef void (CNotifyPump::*DUI_PMSG)(TNotifyUI& msg);

enum DuiSig {
    DuiSig_end = 0,
    DuiSig_vn, // void handler(TNotifyUI&)
};

// One row of a message map: the notification type, an optional control name (nullptr or ""
// for any sender) and the handler.
struct DUI_MSGMAP_ENTRY {
    LPCTSTR sMsgType;
    LPCTSTR sCtrlName;
    UINT nSig;
    DUI_PMSG pfn;
};

struct DUI_MSGMAP {
    const DUI_MSGMAP* (*pfnGetBaseMap)();
    const DUI_MSGMAP_ENTRY* (*pfnGetEntries)();
};

// Dispatches notifications through message maps. A class declares its map with
// DUI_DECLARE_MESSAGE_MAP and defines it between DUI_BEGIN_MESSAGE_MAP and DUI_END_MESSAGE_MAP,
// chained to its base's map. A notification whose sVirtualWnd names a pump registered with
// AddVirtualWnd goes to that pump's map first.
class CNotifyPump {
public:
    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;

    // Registers pObject under strName (case does not matter); false when the name is taken.
    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    // True when a handler of a map took the notification.
    bool NotifyPump(TNotifyUI& msg);
    // Walks this object's maps from its own to the base's: in each map an entry for the type and
    // the sender's name wins over one for the type alone; the first map with a match handles it.
    bool LoopDispatch(TNotifyUI& msg);

    static const DUI_MSGMAP* _GetBaseMessageMap();
    static const DUI_MSGMAP_ENTRY* _GetMessageEntries();
    static const DUI_MSGMAP messageMap;
    virtual const DUI_MSGMAP* GetMessageMap() const;

private:
    std::map<CDuiString, CNotifyPump*> m_VirtualWndMap;
};

} // namespace DuiLib

#define DUI_DECLARE_MESSAGE_MAP()                                                                            \
public:                                                                                                      \
    static const DuiLib::DUI_MSGMAP* _GetBaseMessageMap();                                                   \
    static const DuiLib::DUI_MSGMAP_ENTRY* _GetMessageEntries();                                             \
    static const DuiLib::DUI_MSGMAP messageMap;                                                              \
    const DuiLib::DUI_MSGMAP* GetMessageMap() const override;

// The handlers may be named plainly (OnClick) or qualified (CMainWnd::OnClick).
#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                           \
    const DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap() {                                               \
        return &baseClass::messageMap;                                                                       \
    }                                                                                                        \
    const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const {                                              \
        return &theClass::messageMap;                                                                        \
    }                                                                                                        \
    const DuiLib::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,                          \
                                                     &theClass::_GetMessageEntries};                         \
    const DuiLib::DUI_MSGMAP_ENTRY* theClass::_GetMessageEntries() {                                         \
        typedef theClass DuiThisClass;                                                                       \
        static_cast<void>(sizeof(DuiThisClass));                                                             \
        static const DuiLib::DUI_MSGMAP_ENTRY entries[] = {

#define DUI_ON_MSGTYPE(msgtype, memberFxn)                                                                   \
    {msgtype, nullptr, DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&DuiThisClass::memberFxn)},

#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn)                                                  \
    {msgtype, ctrname, DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&DuiThisClass::memberFxn)},

#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)

#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn)                                                     \
    DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)

#define DUI_END_MESSAGE_MAP()                                                                                \
    { nullptr, nullptr, DuiLib::DuiSig_end, nullptr }                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    return entries;                                                                                          \
    }
