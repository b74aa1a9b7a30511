/*
 * Builds a tree of controls from skin XML. Create loads the text, from a file or from the argument
 * itself, and walks the elements: resource elements go to the paint manager, Include runs a
 * further builder on another file, and the rest become controls. A control's children are built
 * first, then it joins its parent, and its attributes come last. Builders at work are kept on a
 * stack per thread, so that a problem found deep inside a control is reported with the file and
 * line of the innermost skin. Most problems are recorded and the build goes on without the faulty
 * part.
 */
#include "dui/core/UIDlgBuilder.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIBuiltins.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/core/UIControlFactory.h"
#include "dui/core/UIManager.h"
#include "dui/core/UIResourceManager.h"
#include "dui/core/UISkinFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cwchar>
#include <string>

namespace DuiLib {

struct CDialogBuilder::Impl {
    pugi::xml_document doc;
    // Kept after parsing because LineAt counts the line breaks in it; doc has its own copy.
    std::wstring text;
    std::wstring file;
    bool loaded = false;
    std::vector<CDuiString> errors;
    IDialogBuilderCallback* pCallback = nullptr;
    CPaintManagerUI* pManager = nullptr;
    // Position in text of the element at work. It is set before anything that may report, or the
    // message would name the line of an earlier element.
    size_t offset = 0;
    // A build started inside another build on the same manager (a callback building a composite)
    // reports to that build too, and leaves the window's attributes and fonts to it.
    Impl* pOuter = nullptr;
    bool bNested = false;
    // An include's builder: its parent collects its errors and decides whether it is nested.
    bool bInclude = false;

    int LineAt(size_t off) const {
        off = std::min(off, text.size());
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(off), L'\n'));
    }

    // Records "file(line): what" in this builder and in every builder up the pOuter chain, so the
    // outermost caller sees the problems of composites built on the way. The line is that of this
    // builder's own file.
    void Report(const std::wstring& what) {
        std::wstring msg = (file.empty() ? std::wstring(L"<skin>") : file) + L"(" + std::to_wstring(LineAt(offset)) +
                           L"): " + what;
        errors.push_back(CDuiString(msg));
        for (Impl* o = pOuter; o != nullptr; o = o->pOuter) o->errors.push_back(CDuiString(msg));
        ::OutputDebugStringW((L"[skin] " + msg + L"\n").c_str());
    }

    void FindOuter(CPaintManagerUI* pm);
    bool Load(STRINGorID xml, LPCTSTR type);
    CControlUI* ParseWindow(pugi::xml_node root, CControlUI* pParent);
    CControlUI* Parse(pugi::xml_node parentNode, CControlUI* pParent);
    CControlUI* ParseControl(pugi::xml_node node, CControlUI* pParent);
    bool ParseResourceElement(pugi::xml_node node);
    void ParseInclude(pugi::xml_node node, CControlUI* pParent, CControlUI*& pFirst);
};

namespace {

// The builders building on this thread, innermost last; skin problems go to the innermost.
thread_local std::vector<CDialogBuilder::Impl*> t_builders;

// Keeps a builder on the stack for the length of a scope, so each early return also takes it off.
// Scopes must end in reverse order of their start, since the destructor pops whatever is last.
struct BuilderScope {
    explicit BuilderScope(CDialogBuilder::Impl* p) { t_builders.push_back(p); }
    ~BuilderScope() { t_builders.pop_back(); }
};

bool Is(const wchar_t* a, const wchar_t* b) { return NameCompare(a, b) == 0; }

bool IsResourceTag(const wchar_t* tag) {
    return Is(tag, L"Font") || Is(tag, L"Image") || Is(tag, L"Default") || Is(tag, L"Style");
}

// Tells a theme file, which rightly yields no control, from a skin that failed to build one.
// Comments and text are passed over, and a Window without elements counts as a theme.
bool HoldsOnlyResources(pugi::xml_node root) {
    if (!root || !Is(root.name(), L"Window")) return false;
    for (pugi::xml_node c : root.children())
        if (c.type() == pugi::node_element && !IsResourceTag(c.name())) return false;
    return true;
}

} // namespace

// Entry point for code that has no builder at hand, such as attribute handling in controls. With
// no build running on this thread the message goes to the debug output alone and is not stored.
void ReportSkinError(LPCTSTR pstrWhat) {
    std::wstring what = pstrWhat ? pstrWhat : L"";
    if (!t_builders.empty()) {
        t_builders.back()->Report(what);
        return;
    }
    ::OutputDebugStringW((L"[skin] " + what + L"\n").c_str());
}

// Decides whether this build runs inside another one on the same manager. It must run before this
// builder is pushed, while the top of the stack is still the possible outer one. A different
// manager means a separate window, which keeps its own attributes and fonts.
void CDialogBuilder::Impl::FindOuter(CPaintManagerUI* pm) {
    // ParseInclude has already set bNested and copies the errors itself; an outer link here would
    // list them twice.
    if (bInclude) return;
    Impl* outer = t_builders.empty() ? nullptr : t_builders.back();
    pOuter = outer != nullptr && outer != this && pm != nullptr && outer->pManager == pm ? outer : nullptr;
    bNested = pOuter != nullptr;
}

bool CDialogBuilder::Impl::Load(STRINGorID xml, LPCTSTR /*type*/) {
    loaded = false;
    text.clear();
    file.clear();
    // Has to come before the string is read, because a numeric id is not a valid address. A null
    // pointer also ends here, as its value is within the id range.
    if (IS_INTRESOURCE(xml.m_lpstr)) {
        Report(L"skins from numeric resources are not supported");
        return false;
    }
    if (!xml.m_lpstr || !*xml.m_lpstr) {
        Report(L"no skin file given");
        return false;
    }
    const wchar_t* p = xml.m_lpstr;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
    // After leading white space, a "<" marks the argument as XML text; anything else is a resource
    // name or a path. The text is stored with its white space, so that offsets and line numbers
    // still fit.
    if (*p == L'<') {
        text = xml.m_lpstr;
        file = L"<xml text>";
    } else {
        std::wstring name = xml.m_lpstr;
        // The name may be an id known to the resource manager; without a mapping it is used as the
        // path.
        LPCTSTR mapped = CResourceManager::GetInstance()->GetXmlPath(name.c_str());
        if (mapped && *mapped) name = mapped;
        file = name;
        if (!ReadSkinText(name.c_str(), text)) {
            offset = 0;
            Report(L"skin file '" + name + L"' cannot be read");
            return false;
        }
    }
    // The length is in bytes, hence the factor, and the encoding is given so that the parser does
    // not guess it.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size() * sizeof(wchar_t),
                                               pugi::parse_default, pugi::encoding_wchar);
    if (!r) {
        // Points the report at the place where the parser gave up rather than at the first line.
        offset = static_cast<size_t>(std::max<ptrdiff_t>(0, r.offset));
        std::string d = r.description();
        Report(L"XML error: " + std::wstring(d.begin(), d.end()));
        return false;
    }
    loaded = true;
    return true;
}

CDialogBuilder::CDialogBuilder() : m_pImpl(new Impl) {}

// Defined here, where Impl is a complete type, because the smart pointer needs that to delete it.
CDialogBuilder::~CDialogBuilder() = default;

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR type, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    // Comes before Load so that a file that cannot be read is also reported to the outer build.
    m_pImpl->FindOuter(pManager);
    BuilderScope scope(m_pImpl.get());
    if (!m_pImpl->Load(xml, type)) return nullptr;
    return Create(pCallback, pManager, pParent);
}

// Builds from the document already loaded, and returns null if there is none. It can be called
// again, and each call makes new controls.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    Impl& d = *m_pImpl;
    // When the other overload calls this, the builder is already on top and the outer one is
    // settled. Asking again would find the builder itself, clear pOuter and make a nested build
    // act as the window's own.
    if (t_builders.empty() || t_builders.back() != &d) d.FindOuter(pManager);
    BuilderScope scope(&d);
    if (!d.loaded) return nullptr;
    d.pCallback = pCallback;
    // Set before parsing, because builds started from here compare their manager with this one in
    // FindOuter.
    d.pManager = pManager;
    pugi::xml_node root = d.doc.document_element();
    if (!root) {
        d.Report(L"skin has no root element");
        return nullptr;
    }
    // A Window element is no control: its children are built directly under pParent. With another
    // root, that element itself becomes the control.
    if (Is(root.name(), L"Window")) return d.ParseWindow(root, pParent);
    return d.ParseControl(root, pParent);
}

// Errors add up over the builder's life, as Load does not clear them. The reference is good only
// while the builder lives.
const std::vector<CDuiString>& CDialogBuilder::GetErrors() const { return m_pImpl->errors; }

int CDialogBuilder::GetErrorCount() const { return static_cast<int>(m_pImpl->errors.size()); }

IDialogBuilderCallback* CDialogBuilder::GetCallback() const { return m_pImpl->pCallback; }

CControlUI* CDialogBuilder::Impl::ParseWindow(pugi::xml_node root, CControlUI* pParent) {
    // Only the outermost build sets up the window. A composite built inside it skips these
    // attributes, so its own size or caption cannot replace the window's. An included file takes
    // over its parent's standing.
    if (pManager && !bNested) {
        for (pugi::xml_attribute a : root.attributes()) {
            offset = static_cast<size_t>(std::max<ptrdiff_t>(0, root.offset_debug()));
            const wchar_t* n = a.name();
            const wchar_t* v = a.value();
            RECT rc;
            SIZE sz;
            DWORD clr;
            int i;
            bool ok = true;
            if (Is(n, L"size")) {
                if ((ok = ParseSize(v, sz))) pManager->SetInitSize(sz.cx, sz.cy);
            } else if (Is(n, L"sizebox")) {
                if ((ok = ParseRect(v, rc))) pManager->SetSizeBox(rc);
            } else if (Is(n, L"caption")) {
                if ((ok = ParseRect(v, rc))) pManager->SetCaptionRect(rc);
            } else if (Is(n, L"roundcorner")) {
                if ((ok = ParseSize(v, sz))) pManager->SetRoundCorner(sz.cx, sz.cy);
            } else if (Is(n, L"mininfo")) {
                if ((ok = ParseSize(v, sz))) pManager->SetMinInfo(sz.cx, sz.cy);
            } else if (Is(n, L"maxinfo")) {
                if ((ok = ParseSize(v, sz))) pManager->SetMaxInfo(sz.cx, sz.cy);
            } else if (Is(n, L"alpha")) {
                // A number outside 0 to 255 is treated like a malformed one: alpha="300" parses
                // but is reported, and the opacity stays unchanged. Without the check the cast
                // would turn it into 44.
                if ((ok = ParseInt(v, i) && i >= 0 && i <= 255)) pManager->SetOpacity(static_cast<BYTE>(i));
            } else if (Is(n, L"defaultfontcolor")) {
                if ((ok = ParseColor(v, clr))) pManager->SetDefaultFontColor(clr);
            } else if (Is(n, L"disabledfontcolor")) {
                if ((ok = ParseColor(v, clr))) pManager->SetDefaultDisabledColor(clr);
            } else if (Is(n, L"linkfontcolor")) {
                if ((ok = ParseColor(v, clr))) pManager->SetDefaultLinkFontColor(clr);
            } else if (Is(n, L"linkhoverfontcolor")) {
                if ((ok = ParseColor(v, clr))) pManager->SetDefaultLinkHoverFontColor(clr);
            } else if (Is(n, L"selectedcolor")) {
                if ((ok = ParseColor(v, clr))) pManager->SetDefaultSelectedBkColor(clr);

            } else {
                ReportUnknownAttribute(L"Window", n, v);
                // Skips the value check below, so an unknown attribute is reported once.
                continue;
            }
            if (!ok) ReportBadAttributeValue(L"Window", n, v);
        }
    }
    return Parse(root, pParent);
}

// Returns true when the tag is a resource, even if nothing was registered, so that Parse does not
// try to make a control of it.
bool CDialogBuilder::Impl::ParseResourceElement(pugi::xml_node node) {
    const wchar_t* tag = node.name();
    bool font = Is(tag, L"Font"), image = Is(tag, L"Image"), def = Is(tag, L"Default"), style = Is(tag, L"Style");
    if (!font && !image && !def && !style) return false;
    // There is nowhere to register without a manager. A nested build leaves fonts to the outer
    // one, but its images, defaults and styles are still added.
    if (!pManager || (font && bNested)) return true;
    offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    auto boolAttr = [&](const wchar_t* name, bool fallback) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) return fallback;
        bool b = fallback;
        if (!ParseBool(a.value(), b)) ReportBadAttributeValue(tag, name, a.value());
        return b;
    };
    // Reports misspelt attributes without stopping the element; the known ones still take effect.
    auto checkKnown = [&](std::initializer_list<const wchar_t*> known) {
        for (pugi::xml_attribute a : node.attributes()) {
            bool ok = false;
            for (const wchar_t* k : known) ok = ok || Is(a.name(), k);
            if (!ok) ReportUnknownAttribute(tag, a.name(), a.value());
        }
    };
    bool shared = boolAttr(L"shared", false);
    if (font) {
        checkKnown({L"id", L"name", L"size", L"bold", L"underline", L"italic", L"default", L"shared"});
        // The -1 stands for "no id". An absent or unusable size gives 12, and such an element
        // still registers its font.
        int id = -1, size = 12;
        pugi::xml_attribute aId = node.attribute(L"id");
        pugi::xml_attribute aSize = node.attribute(L"size");
        if (aId && !ParseInt(aId.value(), id)) ReportBadAttributeValue(tag, L"id", aId.value());
        if (aSize && (!ParseInt(aSize.value(), size) || size <= 0)) {
            ReportBadAttributeValue(tag, L"size", aSize.value());
            size = 12;
        }
        const wchar_t* name = node.attribute(L"name").value();
        bool bold = boolAttr(L"bold", false), underline = boolAttr(L"underline", false),
             italic = boolAttr(L"italic", false), isDefault = boolAttr(L"default", false);
        // The two are independent: a font with an id and default="true" is registered and also
        // becomes the default, and one with neither is reported since nothing could use it.
        if (id >= 0) pManager->AddFont(id, name, size, bold, underline, italic, shared);
        if (isDefault) pManager->SetDefaultFont(name, size, bold, underline, italic, shared);
        if (id < 0 && !isDefault) Report(L"Font without id or default");
    } else if (image) {
        checkKnown({L"name", L"restype", L"mask", L"shared"});
        const wchar_t* name = node.attribute(L"name").value();
        DWORD mask = 0;
        pugi::xml_attribute aMask = node.attribute(L"mask");
        if (aMask && !ParseColor(aMask.value(), mask)) ReportBadAttributeValue(tag, L"mask", aMask.value());
        pugi::xml_attribute aType = node.attribute(L"restype");
        // A missing attribute reads as an empty string, not null, so testing the first character
        // covers both an absent and an empty name.
        if (!*name) Report(L"Image without name");
        else pManager->AddImage(name, aType ? aType.value() : nullptr, mask, shared);
    } else {
        checkKnown({L"name", L"value", L"shared"});
        const wchar_t* name = node.attribute(L"name").value();
        const wchar_t* value = node.attribute(L"value").value();
        if (!*name) Report(std::wstring(tag) + L" without name");
        else if (def) pManager->AddDefaultAttributeList(name, value, shared);
        else pManager->AddStyle(name, value, shared);
    }
    return true;
}

void CDialogBuilder::Impl::ParseInclude(pugi::xml_node node, CControlUI* pParent, CControlUI*& pFirst) {
    offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    int count = 1;
    std::wstring source;
    for (pugi::xml_attribute a : node.attributes()) {
        if (Is(a.name(), L"source")) {
            source = a.value();
        } else if (Is(a.name(), L"count")) {
            // Zero is allowed and builds nothing; a negative or unreadable count is reported and
            // taken as 1.
            if (!ParseInt(a.value(), count) || count < 0) {
                ReportBadAttributeValue(L"Include", a.name(), a.value());
                count = 1;
            }
        } else {
            ReportUnknownAttribute(L"Include", a.name(), a.value());
        }
    }
    if (source.empty()) {
        Report(L"Include without source");
        return;
    }
    // Each round uses a new builder and reads the file again, so count="3" adds three separate
    // sets of controls to the parent.
    for (int i = 0; i < count; ++i) {
        CDialogBuilder sub;
        sub.m_pImpl->bInclude = true;
        sub.m_pImpl->bNested = bNested;
        CControlUI* p = sub.Create(source.c_str(), nullptr, pCallback, pManager, pParent);
        for (const CDuiString& e : sub.GetErrors()) errors.push_back(e);
        // A theme file holds only fonts, defaults, styles and images: it builds no control.
        if (!p && (!sub.m_pImpl->loaded || !HoldsOnlyResources(sub.m_pImpl->doc.document_element()))) {
            Report(L"missing include '" + source + L"'");
            // Stops the remaining rounds, which would only repeat the same failure.
            return;
        }
        if (!pFirst) pFirst = p;
    }
}

// Builds the child elements in document order and returns the first control made. Later siblings
// are reached through pParent, to which ParseControl adds them. An element that fails leaves a gap
// but does not stop the ones after it.
CControlUI* CDialogBuilder::Impl::Parse(pugi::xml_node parentNode, CControlUI* pParent) {
    CControlUI* pFirst = nullptr;
    for (pugi::xml_node node : parentNode.children()) {
        if (node.type() != pugi::node_element) continue;
        offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
        if (ParseResourceElement(node)) continue;
        if (Is(node.name(), L"Include")) {
            ParseInclude(node, pParent, pFirst);
            continue;
        }
        CControlUI* p = ParseControl(node, pParent);
        if (p && !pFirst) pFirst = p;
    }
    return pFirst;
}

CControlUI* CDialogBuilder::Impl::ParseControl(pugi::xml_node node, CControlUI* pParent) {
    offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    const wchar_t* pstrClass = node.name();
    // The order sets who wins: a built-in control hides a registered class of the same name, and
    // the callback gets only what both leave.
    CControlUI* pControl = CreateBuiltinControl(pstrClass);
    if (!pControl) pControl = CControlFactory::GetInstance()->CreateControl(pstrClass);
    if (!pControl && pCallback) pControl = pCallback->CreateControl(pstrClass);
    if (!pControl) {
        Report(L"unknown element '" + std::wstring(pstrClass) + L"'");
        return nullptr;
    }
    IContainerUI* pContainer = static_cast<IContainerUI*>(pControl->GetInterface(L"IContainer"));
    if (node.first_child()) {
        bool hasElements = false;
        for (pugi::xml_node c : node.children()) hasElements = hasElements || c.type() == pugi::node_element;
        if (hasElements) {
            if (pContainer) {
                // The children are complete, with their attributes applied, before this control
                // has its own parent or attributes.
                Parse(node, pControl);
            } else {
                Report(L"element '" + std::wstring(pstrClass) + L"' cannot hold children");
            }
        }
        // Parsing the children moved the offset, so it is set back for reports about this
        // element's own attributes.
        offset = static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()));
    }
    // Some attributes depend on the parent (a list item's selection needs its list), so the control
    // joins its parent before they are applied.
    if (pParent) {
        IContainerUI* pParentContainer = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
        if (pParentContainer) {
            pParentContainer->Add(pControl);
        } else {
            Report(L"parent of '" + std::wstring(pstrClass) + L"' is not a container");
            // The control was never added, so nothing else owns it.
            delete pControl;
            return nullptr;
        }
    }
    // Separates building into a running window from building a tree that is not attached yet.
    bool liveParent = pParent && pParent->GetManager();
    if (pManager) {
        // Attributes may need the manager, for example to look up styles, so it is lent to the
        // control even in a tree not yet attached.
        pControl->SetManager(pManager, pControl->GetParent(), false);
        LPCTSTR pDefaultAttributes = pManager->GetDefaultAttributeList(pstrClass);
        // Defaults go first so that the element's own attributes, applied next, override them.
        if (pDefaultAttributes) pControl->SetAttributeList(pDefaultAttributes);
    }
    for (pugi::xml_attribute a : node.attributes()) pControl->SetAttribute(a.name(), a.value());
    // Takes the lent manager back. A control under a live parent keeps it; otherwise it waits
    // until the finished tree is attached.
    if (pManager && !liveParent) pControl->SetManager(nullptr, pControl->GetParent(), false);
    return pControl;
}

} // namespace DuiLib
