#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dui/ControlHost.h"
#include "dui/UIlib.h"
#include "pages/common/PageControls.h"

// A hidden window whose paint manager is set up as the main window's will be: resources
// from resources/skin, the shared theme, the English texts and the page classes registered.
// Build() builds a skin file (or a composite tag) into the root and keeps its errors.
class PanelHost : public ControlHost, public DuiLib::IDialogBuilderCallback {
public:
    explicit PanelHost(int cx = 1000, int cy = 640) : ControlHost(false, cx, cy), m_cx(cx), m_cy(cy) {
        DuiLib::CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
        RegisterPageControls();
        DuiLib::CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
        DuiLib::CDialogBuilder theme;
        theme.Create(L"XML\\Theme.xml", nullptr, this, &Manager(), nullptr);
        m_errors = theme.GetErrors();
    }

    static std::wstring SkinFolder() {
        std::wstring s = RESOURCES_DIR L"/skin/";
        for (wchar_t& c : s)
            if (c == L'/') c = L'\\';
        return s;
    }
    static std::wstring DefaultDataFolder() {
        std::wstring s = RESOURCES_DIR L"/DefaultData/";
        for (wchar_t& c : s)
            if (c == L'/') c = L'\\';
        return s;
    }

    // Builds a skin file relative to the skin folder into the root; the root control or nullptr.
    DuiLib::CControlUI* Build(LPCTSTR file) {
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* p = builder.Create(file, nullptr, this, &Manager(), Root());
        for (const DuiLib::CDuiString& e : builder.GetErrors())
            m_errors.push_back(e);
        Layout(m_cx, m_cy);
        return p;
    }
    // Builds a composite tag ("LightSetControlUI") the way the main window does.
    DuiLib::CControlUI* BuildTag(LPCTSTR tag) {
        std::wstring xml = std::wstring(L"<VerticalLayout><") + tag + L"/></VerticalLayout>";
        DuiLib::CControlUI* outer = Build(xml.c_str());
        DuiLib::CContainerUI* c = outer ? static_cast<DuiLib::CContainerUI*>(outer->GetInterface(L"Container")) : nullptr;
        return c && c->GetCount() > 0 ? c->GetItemAt(0) : nullptr;
    }

    // Menu skins are built by the menu window, which answers "Menu" and "MenuElement" itself.
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (_wcsicmp(pstrClass, L"Menu") == 0) return new DuiLib::CVerticalLayoutUI;
        if (_wcsicmp(pstrClass, L"MenuElement") == 0) return new DuiLib::CMenuElementUI;
        return CreatePageControl(pstrClass, &Manager());
    }

    template <class T>
    T* Find(LPCTSTR name) {
        return dynamic_cast<T*>(Manager().FindControl(name));
    }

    // Paints the whole window once into a memory surface, as WM_PAINT would; what painting
    // reports (an image that does not load, a bad descriptor) joins Errors().
    void PaintOnce() {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, m_cx, m_cy);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT rc = {0, 0, m_cx, m_cy};
        Root()->DoPaint(dc, rc, nullptr);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        TakePaintErrors();
    }

    const std::vector<DuiLib::CDuiString>& Errors() {
        TakePaintErrors();
        return m_errors;
    }
    std::wstring ErrorText() {
        TakePaintErrors();
        std::wstring s;
        for (const DuiLib::CDuiString& e : m_errors)
            s += e.GetData() + std::wstring(L"\n");
        return s;
    }

private:
    void TakePaintErrors() {
        const std::vector<DuiLib::CDuiString>& paint = Manager().GetSkinErrors();
        for (; m_paintErrorsTaken < paint.size(); ++m_paintErrorsTaken)
            m_errors.push_back(paint[m_paintErrorsTaken]);
    }

    size_t m_paintErrorsTaken = 0;
    int m_cx;
    int m_cy;
    std::vector<DuiLib::CDuiString> m_errors;
};

// A host for device pages: the main window's callback creates the device objects from the page's
// device tag, which these tests stand in for with a plain layout of the skin's children.
class DevicePageHost : public PanelHost {
public:
    using PanelHost::PanelHost;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
        for (LPCTSTR tag :
             {L"OlvaneKeyboardDevice", L"OlvaneMouseDevice", L"OlvaneMousePadDevice", L"OlvaneHS6533Device"})
            if (_wcsicmp(pstrClass, tag) == 0)
                return new DuiLib::CVerticalLayoutUI;
        return PanelHost::CreateControl(pstrClass);
    }
};
