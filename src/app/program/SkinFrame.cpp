#include "app/program/SkinFrame.h"

#include <commdlg.h>

#include <cwchar>
#include <vector>

#include "link/files/DebugLog.h"

using namespace DuiLib;

namespace {

CSkinFrame* g_OpenSkinFrame = nullptr;

constexpr UINT kSkinFrameIcon = 128;

// Sets the image keys of "main.ini" through the profile-string functions, which rewrite a file in
// place: they work on a copy beside it, which then replaces the file in one step, so that a
// failed or cut write never leaves the file half written. A read-only file is not replaced.
bool WriteSkinImageKeys(const CDuiString& path, LPCTSTR flags, LPCTSTR image) {
    const DWORD attributes = ::GetFileAttributesW(path.GetData());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    static LONG s_Counter = 0;
    CDuiString temp;
    temp.Format(L"%s.%lu_%ld.tmp", path.GetData(), ::GetCurrentProcessId(),
                ::InterlockedIncrement(&s_Counter));
    bool ok = attributes == INVALID_FILE_ATTRIBUTES || ::CopyFileW(path.GetData(), temp.GetData(), TRUE);
    ok = ok && ::WritePrivateProfileStringW(L"SKINIMAGE", L"FLAGS", flags, temp.GetData()) &&
         ::WritePrivateProfileStringW(L"SKINIMAGE", L"IMAGE", image, temp.GetData());
    // Three nulls flush what the functions may still hold of the copy.
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, temp.GetData());
    ok = ok &&
         ::MoveFileExW(temp.GetData(), path.GetData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp.GetData());
        ::SetLastError(error);
    }
    return ok;
}

bool ChooseImageFile(CDuiString& path) {
    // Room for a long path: a picture deep in the user's folders is not cut at MAX_PATH.
    std::vector<wchar_t> file(32768, L'\0');
    wcscpy(file.data(), L"*.png");
    // The filter pairs are separated by zero characters, the list ends with two.
    static const wchar_t kFilter[] = L"(*.png)\0*.png\0(*.*)\0*.*\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrDefExt = L"png";
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!::GetOpenFileNameW(&ofn))
        return false;
    path = file.data();
    return true;
}

} // namespace

CSkinFrame* CSkinFrame::Show(HWND owner, CControlUI* anchor, const CDuiString& dataFolder) {
    if (g_OpenSkinFrame && ::IsWindow(g_OpenSkinFrame->GetHWND()))
        ::DestroyWindow(g_OpenSkinFrame->GetHWND());
    CSkinFrame* frame = new CSkinFrame(owner, anchor, dataFolder);
    // The handle comes from Create: a window that fails in WM_CREATE has already deleted its object.
    // Shown only once it is placed, and without taking the activation from the owner (some
    // window managers activate a window that is created visible despite WS_EX_NOACTIVATE).
    HWND hWnd =
        frame->Create(owner, L"skinframe", WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (!hWnd) {
        DebugLog(L"skin frame: the window was not created");
        return nullptr;
    }
    ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return frame;
}

CSkinFrame* CSkinFrame::Current() {
    return g_OpenSkinFrame;
}

CSkinFrame::CSkinFrame(HWND owner, CControlUI* anchor, const CDuiString& dataFolder)
    : m_hOwner(owner), m_pAnchor(anchor), m_DataFolder(dataFolder), m_ChooseFile(&ChooseImageFile) {
    if (!m_DataFolder.IsEmpty() && m_DataFolder[m_DataFolder.GetLength() - 1] != L'\\')
        m_DataFolder += L"\\";
}

LRESULT CSkinFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
    case WM_CLOSE:
        break;
    case WM_KILLFOCUS:
        // The focus moving inside the picker (to one of its own windows) is no outside click.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd && !::IsChild(m_hWnd, reinterpret_cast<HWND>(wParam)))
            CloseSoon();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            CloseSoon();
            return 0;
        }
        break;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        if (!::IsIconic(m_hWnd))
            return wParam == 0 ? TRUE : FALSE;
        break;
    default: {
        LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
            return lRes;
        break;
    }
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CSkinFrame::OnCreate() {
    SetIcon(kSkinFrameIcon);
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"skin.xml", nullptr, nullptr, &m_pm);
    if (!root) {
        DebugLog(L"skin frame: skin.xml did not build");
        return -1;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    g_OpenSkinFrame = this;
    if (m_pAnchor && m_pAnchor->GetManager()) {
        m_pOwnerManager = m_pAnchor->GetManager();
        m_pOwnerManager->AddMessageFilter(this);
    }
    PlaceUnderAnchor();
    return 0;
}

void CSkinFrame::PlaceUnderAnchor() {
    if (!m_pAnchor)
        return;
    const RECT& anchor = m_pAnchor->GetPos();
    const SIZE size = m_pm.GetInitSize();
    POINT pt = {anchor.right - size.cx, anchor.bottom};
    ::ClientToScreen(m_hOwner, &pt);
    ::SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinFrame::OnFinalMessage(HWND) {
    if (m_pOwnerManager)
        m_pOwnerManager->RemoveMessageFilter(this);
    m_pm.RemoveNotifier(this);
    if (g_OpenSkinFrame == this)
        g_OpenSkinFrame = nullptr;
    delete this;
}

void CSkinFrame::CloseSoon() {
    if (m_Closing || m_InDialog)
        return;
    m_Closing = true;
    Close(0);
}

LRESULT CSkinFrame::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    bHandled = false;
    switch (uMsg) {
    case WM_ACTIVATE:
        // lParam is the window that takes the activation; the picker itself does not count.
        if (LOWORD(wParam) == WA_INACTIVE && reinterpret_cast<HWND>(lParam) != m_hWnd)
            CloseSoon();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_MOVE:
        CloseSoon();
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            CloseSoon();
        break;
    case WM_KEYDOWN:
        // The picker does not take the activation, so its keys arrive at the owner.
        if (wParam == VK_ESCAPE) {
            CloseSoon();
            bHandled = true;
        }
        break;
    default:
        break;
    }
    return 0;
}

void CSkinFrame::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK)
        OnClick(msg.pSender);
}

void CSkinFrame::OnClick(CControlUI* sender) {
    if (!sender)
        return;
    const CDuiString& name = sender->GetName();
    auto is = [&](LPCTSTR what) { return _wcsicmp(name.GetData(), what) == 0; };
    if (is(L"skin_image_btn")) {
        SkinChangedParam param;
        param.isColor = false;
        param.backImage = sender->GetUserData();
        BroadcastSkinChanged(param);
        WriteMainIni(1, param.backImage.GetData());
    } else if (is(L"skin_color_btn")) {
        SkinChangedParam param;
        param.isColor = true;
        param.backColor = sender->GetBkColor();
        BroadcastSkinChanged(param);
    } else if (is(L"skin_color") || is(L"skin_image")) {
        if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"skin_tab")))
            tab->SelectItem(is(L"skin_color") ? 1 : 0);
        else
            DebugLog(L"skin frame: no tab layout skin_tab");
    } else if (is(L"skin_reset")) {
        SkinChangedParam param;
        param.isColor = false;
        param.backImage = L"common/background.png";
        BroadcastSkinChanged(param);
        WriteMainIni(0, L"common/background.png");
    } else if (is(L"skin_Custom")) {
        CDuiString path;
        // The dialog takes the activation from the owner; the picker stays until it returns.
        m_InDialog = true;
        const bool chosen = m_ChooseFile && m_ChooseFile(path);
        m_InDialog = false;
        if (chosen && !path.IsEmpty()) {
            SkinChangedParam param;
            param.isColor = false;
            param.backImage = path;
            BroadcastSkinChanged(param);
        }
    }
}

void CSkinFrame::WriteMainIni(int flags, LPCTSTR image) {
    if (m_DataFolder.IsEmpty()) {
        DebugLog(L"skin frame: no data folder for main.ini");
        return;
    }
    const CDuiString path = m_DataFolder + L"main.ini";
    CDuiString value;
    value.Format(L"%d", flags);
    if (!WriteSkinImageKeys(path, value.GetData(), image))
        DebugLogF(L"skin frame: main.ini not written (%lu); it is left as it was", ::GetLastError());
}
