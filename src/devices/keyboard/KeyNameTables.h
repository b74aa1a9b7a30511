#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/KeyRecord.h"

// A function of a key (type, parameter 1, parameter 2 in the KeyRecord coding) and the language
// text id of its name.
struct KeyNameRow {
    uint8_t type;
    uint8_t p1;
    uint8_t p2;
    const wchar_t* textId;
};

// The name tables the keyboard and mouse pages label their keys from; read-only, any thread.
extern const KeyNameRow g_KeyNameTable[142];
extern const KeyNameRow g_MouseFunctionTable[15];
extern const KeyNameRow g_MouseButtonTable[5];
extern const KeyNameRow g_DpiFunctionTable[3];
extern const KeyNameRow g_ShortcutKeyTable[11];
extern const KeyNameRow g_CustomFunctionTable[9];
extern const KeyNameRow g_MediaKeyTable[18];
extern const KeyNameRow g_SystemKeyTable[3];
// The mouse's gun-key assignments (type 0x72) by gun index.
extern const LPCTSTR g_GunKeyTexts[4];

// Names key records for the key pages. Pure: the caller hands in its translator (text id to the
// current language's text) and the macro names.
class CKeyLabelNamer {
public:
    using Translator = std::function<DuiLib::CDuiString(LPCTSTR)>;

    CKeyLabelNamer(Translator translate, const std::vector<DuiLib::CDuiString>& macroNames)
        : m_Translate(std::move(translate)), m_MacroNames(macroNames) {}

    // The label of what the record does on the normal or the Fn layer; false when nothing names
    // it (the key keeps the texts it has).
    bool Name(const KeyRecord& record, bool fnLayer, DuiLib::CDuiString& label) const;
    // The same on the mouse's key list: key names as on the Fn layer but with "com_key_nothing"
    // for no key, gun keys by their gun, and every type above 0xC0 (0xD0 included) reading "关闭".
    bool NameMouseKey(const KeyRecord& record, DuiLib::CDuiString& label) const;
    // The text id of UI key k's own name (its g_KeyCodeTable function); "" when no row names it.
    static LPCTSTR OwnNameId(int uiKey);

private:
    // Key names (types 0x00, 0x20): `shortcuts` applies the normal layer's RCtrl rule and office
    // shortcut names; `nothingId` names a record with no key.
    bool KeyName(const KeyRecord& r, bool shortcuts, LPCTSTR nothingId, DuiLib::CDuiString& label) const;

    Translator m_Translate;
    const std::vector<DuiLib::CDuiString>& m_MacroNames;
};
