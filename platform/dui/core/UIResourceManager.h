#pragma once
#include "dui/core/UIDefine.h"

#include <map>
#include <string>

namespace DuiLib {

// Lets the program substitute a text for a text id; returning nullptr or "" keeps the language's text.
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

// The resource index ("res.xml": image and XML ids to paths) and the language texts.
class CResourceManager {
public:
    static CResourceManager* GetInstance();
    void Release();

    bool LoadResource(STRINGorID xml, LPCTSTR type = nullptr);
    LPCTSTR GetImagePath(LPCTSTR lpstrId);
    LPCTSTR GetXmlPath(LPCTSTR lpstrId);
    void ResetResourceMap();

    void SetLanguage(LPCTSTR pstrLanguage);
    LPCTSTR GetLanguage();
    // Replaces the texts with those of a language file; a file that does not load keeps the current texts.
    bool LoadLanguage(LPCTSTR pstrXml);
    void SetTextQueryInterface(IQueryControlText* pInterface);
    // The text of an id in the current language, or the id itself when it has none.
    CDuiString GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);
    // Makes every window show the current language's texts in its resource-text controls.
    void ReloadText();
    void ResetTextMap();

private:
    CResourceManager() = default;

    std::map<std::wstring, std::wstring> m_mImageHashMap;
    std::map<std::wstring, std::wstring> m_mXmlHashMap;
    std::map<std::wstring, std::wstring> m_mTextResourceHashMap;
    IQueryControlText* m_pQuerypInterface = nullptr;
    CDuiString m_sLauguage;
};

} // namespace DuiLib
