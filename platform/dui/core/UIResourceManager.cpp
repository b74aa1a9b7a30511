/*
 * Keeps image paths, XML paths and language texts in three id-keyed maps of one lazily created
 * object. Both loaders parse through LoadXml, but LoadResource merges into its maps while
 * LoadLanguage replaces the texts as a whole. ReloadText reads no file: it marks the windows for
 * layout and repaint, so it belongs after LoadLanguage.
 */
#include "dui/core/UIResourceManager.h"

#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/core/UIManager.h"
#include "dui/core/UISkinFile.h"

#include <pugixml.hpp>

#include <cwchar>

namespace DuiLib {

namespace {

CResourceManager* g_pResourceManager = nullptr;

void Trace(const std::wstring& s) { ::OutputDebugStringW((L"[res] " + s + L"\n").c_str()); }

// Accepts a path or the markup itself, told apart by the first non-blank character: "  <Res/>" is
// parsed as it stands, "res.xml" goes through ReadSkinText.
bool LoadXml(STRINGorID xml, pugi::xml_document& doc, std::wstring& text, std::wstring& name) {
    // The resource-id test comes first because such an id is a small number stored in the pointer,
    // and dereferencing it would crash.
    if (IS_INTRESOURCE(xml.m_lpstr) || !xml.m_lpstr || !*xml.m_lpstr) return false;
    const wchar_t* p = xml.m_lpstr;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
    if (*p == L'<') {
        text = xml.m_lpstr;
        name = L"<xml text>";
    } else {
        name = xml.m_lpstr;
        if (!ReadSkinText(xml.m_lpstr, text)) {
            Trace(L"'" + name + L"' cannot be read");
            return false;
        }
    }
    // The size is in bytes, and naming the encoding spares pugixml from guessing it.
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
    if (!r) {
        std::string d = r.description();
        Trace(L"'" + name + L"': XML error: " + std::wstring(d.begin(), d.end()));
        return false;
    }
    return true;
}

// Visits a parent before its children; a control without the IContainer interface ends the branch.
template <class F> void ForEachInTree(CControlUI* p, F&& f) {
    if (!p) return;
    f(p);
    IContainerUI* c = static_cast<IContainerUI*>(p->GetInterface(_T("IContainer")));
    if (!c) return;
    for (int i = 0; i < c->GetCount(); ++i) ForEachInTree(c->GetItemAt(i), f);
}

} // namespace

CResourceManager* CResourceManager::GetInstance() {
    if (!g_pResourceManager) g_pResourceManager = new CResourceManager;
    return g_pResourceManager;
}

// Clears the global pointer so that a later GetInstance builds a new, empty manager. Pointers
// obtained earlier are dead after this call.
void CResourceManager::Release() {
    if (g_pResourceManager == this) g_pResourceManager = nullptr;
    delete this;
}

// <Res><Image><Item id=".." path=".."/></Image><Xml><Item id=".." path=".."/></Xml></Res>
bool CResourceManager::LoadResource(STRINGorID xml, LPCTSTR /*type*/) {
    // An id seen again, in this file or a later one, takes the newest path. Unknown groups and
    // incomplete items are traced and skipped, so true means the XML parsed, not that everything
    // in it was used.
    pugi::xml_document doc;
    std::wstring text, name;
    if (!LoadXml(xml, doc, text, name)) return false;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node group : root.children()) {
        if (group.type() != pugi::node_element) continue;
        std::map<std::wstring, std::wstring>* target = nullptr;
        if (NameCompare(group.name(), L"Image") == 0) target = &m_mImageHashMap;
        else if (NameCompare(group.name(), L"Xml") == 0) target = &m_mXmlHashMap;
        if (!target) {
            Trace(L"'" + name + L"': unknown element '" + group.name() + L"'");
            continue;
        }
        for (pugi::xml_node item : group.children()) {
            if (item.type() != pugi::node_element) continue;
            const wchar_t* id = item.attribute(L"id").value();
            const wchar_t* path = item.attribute(L"path").value();
            if (!*id || !*path) {
                Trace(L"'" + name + L"': item without id or path in '" + group.name() + L"'");
                continue;
            }
            (*target)[id] = path;
        }
    }
    return true;
}

// The result points into the map and lasts until that entry is reassigned or the map is cleared; a
// caller that keeps it must copy it.
LPCTSTR CResourceManager::GetImagePath(LPCTSTR lpstrId) {
    if (!lpstrId) return nullptr;
    auto it = m_mImageHashMap.find(lpstrId);
    return it == m_mImageHashMap.end() ? nullptr : it->second.c_str();
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR lpstrId) {
    if (!lpstrId) return nullptr;
    auto it = m_mXmlHashMap.find(lpstrId);
    return it == m_mXmlHashMap.end() ? nullptr : it->second.c_str();
}

void CResourceManager::ResetResourceMap() {
    m_mImageHashMap.clear();
    m_mXmlHashMap.clear();
}

void CResourceManager::SetLanguage(LPCTSTR pstrLanguage) { m_sLauguage = pstrLanguage; }

LPCTSTR CResourceManager::GetLanguage() { return m_sLauguage; }

// <Language><Text id=".." value=".."/>...</Language>
bool CResourceManager::LoadLanguage(LPCTSTR pstrXml) {
    pugi::xml_document doc;
    std::wstring text, name;
    if (!LoadXml(pstrXml, doc, text, name)) return false;
    // Collected aside and swapped in at the end, so ids absent from the new file do not linger
    // from the previous language.
    std::map<std::wstring, std::wstring> texts;
    for (pugi::xml_node node : doc.document_element().children()) {
        if (node.type() != pugi::node_element) continue;
        pugi::xml_attribute id = node.attribute(L"id");
        if (!id || !*id.value()) {
            Trace(L"'" + name + L"': text without id");
            continue;
        }
        // A missing value attribute is stored as an empty text, and GetText then returns that
        // empty text rather than the id.
        texts[id.value()] = node.attribute(L"value").value();
    }
    m_mTextResourceHashMap.swap(texts);
    return true;
}

void CResourceManager::SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }

// The query interface is asked only for ids the language map lacks; a null or empty answer falls
// through to the id itself.
CDuiString CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
    if (!lpstrId) return CDuiString();
    auto it = m_mTextResourceHashMap.find(lpstrId);
    if (it != m_mTextResourceHashMap.end()) return CDuiString(it->second);
    if (m_pQuerypInterface) {
        LPCTSTR q = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType);
        if (q && *q) return CDuiString(q);
    }
    return CDuiString(lpstrId);
}

void CResourceManager::ReloadText() {
    // Resource-text controls read their text on every paint, so a relayout and repaint shows the new language.
    for (int i = 0; i < CPaintManagerUI::GetPaintManagerCount(); ++i) {
        CPaintManagerUI* pm = CPaintManagerUI::GetPaintManagerAt(i);
        CControlUI* root = pm->GetRoot();
        if (!root) continue;
        ForEachInTree(root, [](CControlUI* p) {
            if (p->IsResourceText()) p->NeedUpdate();
        });
        root->NeedUpdate();
        pm->Invalidate();
    }
}

void CResourceManager::ResetTextMap() { m_mTextResourceHashMap.clear(); }

} // namespace DuiLib
