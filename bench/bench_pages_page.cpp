// Cost of building a keyboard-sized device page from its skin files: the profile strip, every
// settings panel and a picture of 170 key buttons, the way the main window will build it.
// Prints the numbers; run under Wine.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dui/UIlib.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;

namespace {

const int kKeys = 170;

// Lets the builder create the page's own tags by passing their class names to CreatePageControl.
// The paint manager is borrowed and must outlive the callback.
class CPageCallback : public IDialogBuilderCallback {
public:
    explicit CPageCallback(CPaintManagerUI* pm) : m_pm(pm) {}
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return CreatePageControl(pstrClass, m_pm); }

private:
    CPaintManagerUI* m_pm;
};

// Lays the keys out in rows of 19, each 46 by 30 with a pitch of 50 by 32. Key 20 is in column 1
// of row 1, at x 70, y 42; the last key, 169, ends at y 296, just inside the panel's height of
// 300.
std::wstring PageXml() {
    std::wstring xml = L"<VerticalLayout bkcolor=\"#FF121419\"><DeviceProfileUI/>"
                       L"<SelectPanel name=\"device_picture\" height=\"300\">";
    for (int i = 0; i < kKeys; ++i) {
        int x = 20 + (i % 19) * 50, y = 10 + (i / 19) * 32;
        wchar_t item[512];
        swprintf(item, 512,
                 L"<DeviceKeyButton name=\"key_%d\" float=\"true\" pos=\"%d,%d,%d,%d\" userdata=\"%d\" "
                 L"normalimage=\"file='key/key_normal.png' corner='8,8,8,8'\" "
                 L"hotimage=\"file='key/key_hot.png' corner='8,8,8,8'\" "
                 L"lightimage=\"file='key/key_light.png' corner='8,8,8,8'\" "
                 L"keysetimage=\"file='key/key_set.png' corner='8,8,8,8'\" "
                 L"keyunsetimage=\"file='key/key_unset.png' corner='8,8,8,8'\"/>",
                 i, x, y, x + 46, y + 30, i);
        xml += item;
    }
    xml += L"</SelectPanel><TabLayout><LightSetControlUI/><KeySetControlUI/><MacroSetControlUI/>"
           L"<ShootKeySetControlUI/><Voice6533SetControlUI/><MagicSetControlUI/></TabLayout></VerticalLayout>";
    return xml;
}

// Counts c itself plus everything below it. A control without the IContainer interface is a leaf
// and counts as 1; c must not be null.
int CountControls(CControlUI* c) {
    int n = 1;
    if (auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"))) {
        for (int i = 0; i < container->GetCount(); ++i)
            n += CountControls(container->GetItemAt(i));
    }
    return n;
}

} // namespace

// Argument: the number of builds (default 30).
int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so the medians and the mean below
    // have at least one sample.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::wstring skin = RESOURCES_DIR L"/skin/";
    std::replace(skin.begin(), skin.end(), L'/', L'\\');
    // The instance, skin path, page controls and language are set before the first build, which
    // depends on them.
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(skin.c_str());
    RegisterPageControls();
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");

    HWND hwnd = CreateWindowExW(0, L"STATIC", L"page", WS_POPUP, 0, 0, 1000, 640, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    CPaintManagerUI pm;
    pm.Init(hwnd);
    CDialogBuilder theme;
    theme.Create(L"XML\\Theme.xml", nullptr, nullptr, &pm, nullptr);

    CPageCallback cb(&pm);
    if (argc > 2) {
        // One part alone: a composite tag, or "keys" for the picture.
        std::wstring part(argv[2], argv[2] + strlen(argv[2]));
        // For "keys" the page is cut just before the picture's closing tag, and the two elements
        // still open there are closed again. The profile strip stands ahead of the picture, so it
        // is built too.
        std::wstring one = part == L"keys" ? PageXml().substr(0, PageXml().find(L"</SelectPanel>")) + L"</SelectPanel></VerticalLayout>"
                                           : L"<VerticalLayout><" + part + L"/></VerticalLayout>";
        std::vector<double> t;
        // Makes one build more than asked for and drops the first, which also pays for loading
        // files.
        for (int i = 0; i <= runs; ++i) {
            double t0 = NowMs();
            CDialogBuilder b;
            CControlUI* root = b.Create(one.c_str(), nullptr, &cb, &pm, nullptr);
            // The time is taken before the delete, so tearing down is not measured. The tree was
            // never attached to the paint manager, so it is still this loop's to delete.
            if (i > 0) t.push_back(NowMs() - t0);
            delete root;
        }
        std::sort(t.begin(), t.end());
        std::printf("%ls: median %.2f ms\n", part.c_str(), t[t.size() / 2]);
        return 0;
    }
    std::wstring xml = PageXml();
    std::vector<double> times, buildTimes;
    int controls = 0, errors = 0;
    for (int i = 0; i <= runs; ++i) {
        double t0 = NowMs();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), nullptr, &cb, &pm, nullptr);
        // Covers parsing the XML and creating the controls only; t below adds attaching and
        // layout.
        double tBuilt = NowMs() - t0;
        if (root) {
            // Attaching hands the tree to the paint manager, so unlike the single-part loop this
            // one must not delete it. The hidden window gets no paint to trigger a layout, so
            // SetPos forces one at the full window size.
            pm.AttachDialog(root);
            root->SetPos({0, 0, 1000, 640}, false);
        }
        double t = NowMs() - t0;
        if (!root) {
            std::printf("the page did not build\n");
            return 1;
        }
        controls = CountControls(root);
        // Each pass has a new builder, so this is the error count of the latest build and not a
        // running sum.
        errors = builder.GetErrorCount();
        if (i > 0) {
            times.push_back(t); // the first build also warms the file cache
            buildTimes.push_back(tBuilt);
        }
        // The page replaced by the next build is deleted when messages are next handled.
        MSG msg;
        // Draining the queue after both times are taken keeps the deletion of the previous page
        // out of the next build's figure. The null window filter takes messages for every window
        // of this thread.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    std::sort(times.begin(), times.end());
    std::sort(buildTimes.begin(), buildTimes.end());
    double sum = 0;
    // times holds exactly runs entries, because pass 0 was not stored.
    for (double t : times)
        sum += t;
    std::printf("keyboard-sized page (profile strip, %d key buttons, lighting, key, macro, recoil, headset "
                "panels): %d controls, %d skin errors\n",
                kKeys, controls, errors);
    std::printf("  build and lay out: median %.2f ms, mean %.2f ms, best %.2f ms over %d builds (target under 30 ms)\n",
                times[times.size() / 2], sum / times.size(), times.front(), runs);
    // The two lists are sorted separately, so the difference between the medians only approximates
    // the cost of attaching and layout.
    std::printf("  of which building the controls: median %.2f ms; attaching and laying out the rest\n",
                buildTimes[buildTimes.size() / 2]);
    DestroyWindow(hwnd);
    return 0;
}
