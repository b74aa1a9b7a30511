// Cost of the macro editor on a large library: 500 macros of 100 events each. Times reading
// "macro.config" into the name list, then selecting every macro so that its action file is
// read into action rows. Prints the numbers; run under Wine.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <json/json.h>

#include "dui/UIlib.h"
#include "link/files/JsonFileHelper.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;

namespace {

const int kMacros = 500;
const int kEvents = 100;

// RESOURCES_DIR is joined with forward slashes, while the XML paths used below have backslashes;
// this brings the whole path to one form.
std::wstring WindowsPath(std::wstring s) {
    std::replace(s.begin(), s.end(), L'/', L'\\');
    return s;
}

// Writes one .mac file per macro and then the macro.config index. The Guid ties them together:
// entry 7 holds "bench_7" and its events are in bench_7.mac. The first failed write ends the work
// with false.
bool WriteLibrary(const std::wstring& dir) {
    Json::Value config;
    for (int m = 0; m < kMacros; ++m) {
        std::string guid = "bench_" + std::to_string(m);
        config["MacroInfo"][m]["MacroName"] = "macro_" + std::to_string(m + 1);
        config["MacroInfo"][m]["Guid"] = guid;
        Json::Value file;
        for (int e = 0; e < kEvents; ++e) {
            Json::Value& ev = file["Events"][e];
            // Events come in down/up pairs on one button: events 0 and 1 use button 4, events 50
            // and 51 use 29, and event 52 starts again at 4. Delay is stored as a string, "10" to
            // "109", unlike the numeric Button and Type.
            ev["Action"] = e % 2 ? "up" : "down";
            ev["Button"] = 4 + (e / 2) % 26;
            ev["Delay"] = std::to_string(10 + e);
            ev["Type"] = 10;
        }
        file["Guid"] = guid;
        file["MacroName"] = "macro_" + std::to_string(m + 1);
        file["Version"] = 64;
        if (!JsonFileHelper::WriteJsonFile((dir + std::wstring(guid.begin(), guid.end()) + L".mac").c_str(), file))
            return false;
    }
    return JsonFileHelper::WriteJsonFile((dir + L"macro.config").c_str(), config);
}

} // namespace

int main() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"bench_macro_library\\";
    // The result is not needed: a directory left by an earlier run serves as well, and if there is
    // none the writes in WriteLibrary fail.
    CreateDirectoryW(dir.c_str(), nullptr);
    if (!WriteLibrary(dir)) {
        std::printf("could not write the bench library\n");
        return 1;
    }

    // Path, language and page controls are set up before any XML is built, because the builder
    // resolves relative file names and custom tags through them.
    CPaintManagerUI::SetResourcePath(WindowsPath(RESOURCES_DIR L"/skin/").c_str());
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    RegisterPageControls();
    // The window is never shown, so painting takes no part in the figures; it only gives the paint
    // manager a handle.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1000, 640, nullptr, nullptr, nullptr, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    CDialogBuilder theme;
    theme.Create(L"XML\\Theme.xml", nullptr, nullptr, &pm, nullptr);
    CDialogBuilder builder;
    // The cast also gives null when the root of the XML is some other class, so one test covers
    // both failures.
    auto* editor = dynamic_cast<CMacroControlUI*>(
        builder.Create(L"XML\\CustomControlXML\\MacroControl.xml", nullptr, nullptr, &pm, nullptr));
    if (!editor) {
        std::printf("the macro editor did not build (%d errors)\n", builder.GetErrorCount());
        return 1;
    }
    // The paint manager owns the editor from here on, which is why nothing deletes it; FindControl
    // below searches the attached tree.
    pm.AttachDialog(editor);
    RECT rc = {0, 0, 960, 280};
    editor->SetPos(rc);
    auto* names = static_cast<CListExUI*>(pm.FindControl(L"macro_name_list"));
    auto* actions = static_cast<CListUI*>(pm.FindControl(L"macro_action_list"));

    // Must come before LoadMacroList, so that the list is read from the bench library.
    editor->SetMacroDir(dir.c_str());
    double t0 = NowMs();
    editor->LoadMacroList();
    double listMs = NowMs() - t0;
    std::printf("library of %d macros x %d events: LoadMacroList %.2f ms (%d rows, target under 100 ms)\n", kMacros,
                kEvents, listMs, names->GetCount());

    std::vector<double> per;
    double total0 = NowMs();
    for (int m = 0; m < kMacros; ++m) {
        double s = NowMs();
        names->SelectItem(m, false, false);
        // Called directly, so that reading the action file falls inside the timed interval.
        editor->OnMacroSelected();
        per.push_back(NowMs() - s);
        // A wrong row count ends the run, since the time of a partial load would say nothing. The
        // test lies outside the per-macro time but inside the total.
        if (actions->GetCount() != kEvents) {
            std::printf("macro %d loaded %d rows\n", m, actions->GetCount());
            return 1;
        }
    }
    double totalMs = NowMs() - total0;
    // Sorting puts the maximum last and the median in the middle; with 500 samples, index 250 is
    // the upper of the two middle values.
    std::sort(per.begin(), per.end());
    std::printf("select and load %d action files of %d rows: total %.0f ms, per macro mean %.2f ms, median %.2f ms, "
                "max %.2f ms\n",
                kMacros, kEvents, totalMs, totalMs / kMacros, per[per.size() / 2], per.back());

    // The time covers selecting the last macro as well as saving it.
    double s = NowMs();
    names->SelectItem(kMacros - 1, false, false);
    editor->SaveMacro();
    std::printf("save of one %d-row macro: %.2f ms\n", kEvents, NowMs() - s);

    DestroyWindow(hWnd);
    // RemoveDirectoryW removes only an empty directory, so the files have to go first.
    for (int m = 0; m < kMacros; ++m)
        DeleteFileW((dir + L"bench_" + std::to_wstring(m) + L".mac").c_str());
    DeleteFileW((dir + L"macro.config").c_str());
    RemoveDirectoryW(dir.c_str());
    return 0;
}
