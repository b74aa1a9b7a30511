/*
 * Edits JSON tables, one file per gun, in which a bullet is six consecutive entries of "Events".
 * Selecting a bullet reads the file afresh into the edits and checks; saving clamps the edits,
 * rewrites the six entries and writes the file, so the table lives on disk and not in the object.
 * Import and reset check the source's bytes, write them over a gun's file and load the shown
 * bullet again. Both folders must be set before InitShootControl, and a bullet must have been
 * selected before SaveBullet writes anything.
 */
#include "pages/panels/ShootControlUI.h"

#include <algorithm>
#include <climits>
#include <string>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/TextConvert.h"

using namespace DuiLib;

namespace {

const wchar_t kGunOptionPrefix[] = L"shoot_gun_op_";
const wchar_t kBulletOptionPrefix[] = L"bullet_op_";

// The file reader's rule: a document with anything after its value is refused.
Json::Value ParseJsonBytes(const std::string& bytes) {
    Json::Value root;
    JsonFileHelper::ParseJsonText(bytes, root);
    return root;
}

// Compares the stored type, so a boolean or a text made of digits does not count as a number.
bool IsJsonNumber(const Json::Value& v) {
    return v.type() == Json::intValue || v.type() == Json::uintValue || v.type() == Json::realValue;
}

// "Delay" is an integer in recoil files; a decimal text (the macro files' form) is read too.
long long ReadDelay(const Json::Value& v) {
    // Text goes through the parser used for the edits, so "120" gives 120 and a text without
    // leading digits gives 0; the caller clamps the result.
    if (v.isString())
        return CShootControlUI::ParseEditNumber(Utf8ToDuiString(JsonAccess::ToText(v)));
    return JsonAccess::ToInt(v);
}

CDuiString NumberText(long long n) {
    CDuiString s;
    s.Format(L"%lld", n);
    return s;
}

} // namespace

IMPLEMENT_DUICONTROL(CShootControlUI)

CShootControlUI::CShootControlUI() = default;

CShootControlUI::~CShootControlUI() = default;

SkinControlList CShootControlUI::SkinControls() {
    SkinControlList list = {
        SkinControl<CButtonUI>(L"shootdate_import_btn"),
        SkinControl<CButtonUI>(L"shootdate_export_btn"),
        SkinControl<CButtonUI>(L"shootdate_save_btn"),
        SkinControl<CButtonUI>(L"shootdate_reset_btn"),
        SkinControl<CTabLayoutUI>(L"shoot_image_display_switch"),
        SkinControl<CContainerUI>(L"bullet_edit_layout"),
        SkinControl<CLabelUI>(L"bullet_select_index"),
        SkinControl<CButtonUI>(L"bullet_selected_prev"),
        SkinControl<CButtonUI>(L"bullet_selected_next"),
        SkinControl<COptionUI>(L"bullet_x_check"),
        SkinControl<COptionUI>(L"bullet_y_check"),
        SkinControl<CEditUI>(L"bullet_x_eidt"),
        SkinControl<CEditUI>(L"bullet_y_eidt"),
        SkinControl<CEditUI>(L"bullet_delay_eidt"),
    };
    static const wchar_t* const kGunNames[kGunCount] = {L"shoot_gun_op_0", L"shoot_gun_op_1",
                                                        L"shoot_gun_op_2", L"shoot_gun_op_3"};
    for (const wchar_t* name : kGunNames)
        list.push_back(SkinControl<COptionUI>(name));
    // The names must outlive the list, so they live in a static table.
    static const std::vector<std::wstring> kBulletNames = [] {
        std::vector<std::wstring> names;
        for (int i = 0; i < kBulletCount; ++i)
            names.push_back(kBulletOptionPrefix + std::to_wstring(i));
        return names;
    }();
    // The pointers are taken only once the table is complete. Taken while it was being filled,
    // they could dangle when the vector grows and moves its strings.
    for (const std::wstring& name : kBulletNames)
        list.push_back(SkinControl<COptionUI>(name.c_str()));
    return list;
}

CDuiString CShootControlUI::GunFilePath(int gun) const {
    CDuiString path;
    // Without the folder the name would be a file of the process's current folder.
    if (m_ShootDataDir.IsEmpty())
        return path;
    // A gun out of range still names a real gun's file: 7 gives ShootData_3.Shoot and -1 gives
    // ShootData_0.Shoot.
    path.Format(L"%sShootData_%d.Shoot", m_ShootDataDir.GetData(), ClampGun(gun));
    return path;
}

CDuiString CShootControlUI::DefaultGunFilePath(int gun) const {
    CDuiString path;
    path.Format(L"%sShootData_%d.Shoot", m_DefaultShootDataDir.GetData(), ClampGun(gun));
    return path;
}

int CShootControlUI::ClampGun(int gun) {
    return std::clamp(gun, 0, kGunCount - 1);
}

int CShootControlUI::ClampBullet(int bullet) {
    return std::clamp(bullet, 0, kBulletCount - 1);
}

long long CShootControlUI::ParseEditNumber(const CDuiString& text) {
    const wchar_t* p = text.GetData();
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
        ++p;
    bool negative = false;
    // The sign is consumed even when no digit follows, so a lone "-" gives 0. Negative results are
    // possible here; "-5" gives -5, and saving then clamps it to 0.
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long n = 0;
    // A digit is added only while n is below INT_MAX, so n can reach at most 2147483646 * 10 + 9 =
    // 21474836469, which a long long holds. Later digits are skipped over.
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        // Anything beyond int range is clamped by the callers anyway.
        if (n < INT_MAX)
            n = n * 10 + (*p - L'0');
    }
    return negative ? -n : n;
}

bool CShootControlUI::IsUsableShootDocument(const Json::Value& root) {
    if (!root.isObject())
        return false;
    const Json::Value& events = JsonAccess::Peek(root, "Events");
    // A document without "Events" passes here because saving a bullet fills the array in; the
    // import test below insists on the array.
    return events.isNull() || events.isArray();
}

bool CShootControlUI::IsAcceptableShootImport(const Json::Value& root, std::wstring& why) {
    const Json::Value& events = JsonAccess::Peek(root, "Events");
    if (!events.isArray()) {
        why = root.isNull() ? L"not a JSON document" : L"no \"Events\" array";
        return false;
    }
    // 30 bullets of six events make 180. Only the upper bound is checked, so a shorter or empty
    // array passes. The message below spells the number out and has to change together with either
    // constant.
    const Json::ArrayIndex limit = kBulletCount * kEventsPerBullet;
    if (events.size() > limit) {
        why = L"more than 180 events (" + std::to_wstring(events.size()) + L")";
        return false;
    }
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value& e = events[i];
        bool ok = e.isObject();
        // After the first failed test ok stays false and Peek is no longer called, so an entry
        // that isn't an object is never searched for members. "Action" is not tested: loading
        // takes anything but "down" as an unticked direction.
        for (const char* member : {"Button", "Delay", "Type"})
            ok = ok && IsJsonNumber(JsonAccess::Peek(e, member));
        if (!ok) {
            why = L"event " + std::to_wstring(i) + L" is not an object with numeric Button, Delay and Type";
            return false;
        }
    }
    return true;
}

void CShootControlUI::InitShootControl() {
    // The results are dropped here; the methods that use a control call Get again and test for
    // null themselves.
    m_GunOption.Get(this);
    m_ImportButton.Get(this);
    m_ExportButton.Get(this);
    m_SaveButton.Get(this);
    m_ResetButton.Get(this);
    m_GunImages.Get(this);
    m_BulletEditLayout.Get(this);
    m_BulletIndex.Get(this);
    m_PrevButton.Get(this);
    m_NextButton.Get(this);
    m_BulletOption.Get(this);
    m_XCheck.Get(this);
    m_YCheck.Get(this);
    m_XEdit.Get(this);
    m_YEdit.Get(this);
    m_DelayEdit.Get(this);

    // A successful reset ends in SelectBullet, so with the index still at -1 this loop can leave
    // bullet 0 selected. A failed reset doesn't stop the loop, and the remaining guns are still
    // looked at.
    for (int gun = 0; gun < m_GunCount; ++gun) {
        if (!IsUsableShootDocument(JsonFileHelper::ReadJsonFile(GunFilePath(gun))))
            ResetGunData(gun);
    }
}

// Moves the option mark and the picture to the gun but leaves the edits alone. They hold the
// previous gun's bullet until SelectBullet or LoadBullet runs, and a SaveBullet in between would
// store those values under the new gun, so load right after this call.
void CShootControlUI::SelectGun(int gun) {
    for (int i = 0; i < m_GunCount; ++i) {
        if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(this, kGunOptionPrefix, i))
            option->Selected(false, false);
    }
    m_CurrentGun = ClampGun(gun);
    if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(this, kGunOptionPrefix, m_CurrentGun))
        option->Selected(true, false);
    if (CTabLayoutUI* images = m_GunImages.Get(this))
        images->SelectItem(m_CurrentGun, false);
}

void CShootControlUI::SelectBullet(int bullet) {
    for (int i = 0; i < m_BulletCount; ++i) {
        if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(this, kBulletOptionPrefix, i))
            option->Selected(false, false);
    }
    m_CurrentBullet = ClampBullet(bullet);
    if (COptionUI* option = PageLookup::FindIndexed<COptionUI>(this, kBulletOptionPrefix, m_CurrentBullet))
        option->Selected(true, false);
    // Bullets count from 0 in the file and from 1 on screen, so bullet 29 shows as 30.
    if (CLabelUI* index = m_BulletIndex.Get(this))
        index->SetText(NumberText(m_CurrentBullet + 1));
    // Loading comes last because it reads m_CurrentBullet. It overwrites the edits, so input that
    // should be kept has to be saved before another bullet is selected.
    LoadBullet();
}

// From bullet 0 the step asks for -1, which is clamped back to 0: the list doesn't wrap, and the
// bullet is just loaded again.
void CShootControlUI::SelectPrevBullet() {
    SelectBullet(m_CurrentBullet - 1);
}

// While no bullet is shown the index is -1, so the first step lands on bullet 0. At bullet 29 the
// clamp keeps it there.
void CShootControlUI::SelectNextBullet() {
    SelectBullet(m_CurrentBullet + 1);
}

bool CShootControlUI::SaveBullet() {
    // SaveBulletData would clamp -1 to 0 and overwrite the first bullet with edits that were never
    // loaded from it.
    if (m_CurrentBullet < 0) {
        DebugLog(L"ShootControl: no bullet shown, nothing saved\n");
        return false;
    }
    return SaveBulletData(m_CurrentGun, m_CurrentBullet);
}

// True means the file may be overwritten: it doesn't exist, it is empty, or a copy of it was kept.
bool CShootControlUI::KeepBrokenGunFile(int gun) {
    const CDuiString path = GunFilePath(gun);
    std::string bytes;
    if (!JsonFileHelper::FileExists(path))
        return true;
    // The read's own result is tested because a failed read can leave bytes empty too, and such a
    // file may still hold data. It goes on to KeepBadCopy instead.
    if (JsonFileHelper::ReadWholeFile(path, bytes) && bytes.empty())
        return true;
    return JsonFileHelper::KeepBadCopy(path);
}

bool CShootControlUI::SaveBulletData(int gun, int bullet) {
    gun = ClampGun(gun);
    bullet = ClampBullet(bullet);
    CEditUI* xEdit = m_XEdit.Get(this);
    CEditUI* yEdit = m_YEdit.Get(this);
    CEditUI* delayEdit = m_DelayEdit.Get(this);
    COptionUI* xCheck = m_XCheck.Get(this);
    COptionUI* yCheck = m_YCheck.Get(this);
    if (!xEdit || !yEdit || !delayEdit || !xCheck || !yCheck) {
        // Without one of them the bullet's values are unknown; writing zeros would lose them.
        DebugLog(L"ShootControl: bullet not saved, a control is missing\n");
        return false;
    }

    // The whole document is read, changed and written back, so the other bullets and members this
    // editor doesn't know survive a save.
    const CDuiString path = GunFilePath(gun);
    Json::Value root = JsonFileHelper::ReadJsonFile(path);
    if (!IsUsableShootDocument(root)) {
        if (!KeepBrokenGunFile(gun)) {
            DebugLogF(L"ShootControl: %s is unreadable and could not be kept; bullet not saved\n",
                      path.GetData());
            return false;
        }
        // Reached only when the old file is absent, empty or copied aside, so starting from an
        // empty object loses nothing.
        root = Json::Value(Json::objectValue);
    }

    // A move typed as 300 is kept as 255. Clamping happens in long long before the cast, so a
    // number too big for int can't wrap into the valid range.
    const int x = static_cast<int>(std::clamp<long long>(ParseEditNumber(xEdit->GetText()), 0, kMaxMove));
    const int y = static_cast<int>(std::clamp<long long>(ParseEditNumber(yEdit->GetText()), 0, kMaxMove));
    const int delay =
        static_cast<int>(std::clamp<long long>(ParseEditNumber(delayEdit->GetText()), 0, kMaxDelay));
    xEdit->SetText(NumberText(x));
    yEdit->SetText(NumberText(y));
    delayEdit->SetText(NumberText(delay));
    const char* xDirection = xCheck->IsSelected() ? "down" : "up";
    const char* yDirection = yCheck->IsSelected() ? "down" : "up";

    struct EventLayout {
        const char* action;
        int button, delay, type;
    };
    // A move keeps its distance in Button and its direction in Action, with type 4 for x and type
    // 5 for y. With both checks ticked, x = 3, y = 12 and a delay of 100, entries 2 and 3 become
    // {down, 3, 5, 4} and {down, 12, 100, 5}. LoadBulletData reads exactly these two positions, so
    // the order has to change in both places.
    const EventLayout layout[kEventsPerBullet] = {
        {"down", 1, 10, 1},        {"up", 1, 0, 1},       {xDirection, x, 5, 4},
        {yDirection, y, delay, 5}, {xDirection, 0, 0, 4}, {yDirection, 0, 0, 5},
    };
    Json::Value& events = JsonAccess::Slot(root, "Events");
    for (int i = 0; i < kEventsPerBullet; ++i) {
        Json::Value& e =
            JsonAccess::SlotAt(events, static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet + i));
        // Only a value of another kind is replaced; an existing object keeps any members besides
        // the four set below.
        if (!e.isObject())
            e = Json::Value(Json::objectValue);
        e["Action"] = layout[i].action;
        e["Button"] = layout[i].button;
        e["Delay"] = layout[i].delay;
        e["Type"] = layout[i].type;
    }
    if (!JsonFileHelper::WriteJsonFile(path, root)) {
        DebugLogF(L"ShootControl: bullet %d of gun %d not written to %s\n", bullet, gun, path.GetData());
        return false;
    }
    return true;
}

void CShootControlUI::LoadBullet() {
    if (m_CurrentBullet < 0)
        return;
    LoadBulletData(m_CurrentGun, m_CurrentBullet);
}

void CShootControlUI::LoadBulletData(int gun, int bullet) {
    gun = ClampGun(gun);
    bullet = ClampBullet(bullet);
    const Json::Value root = JsonFileHelper::ReadJsonFile(GunFilePath(gun));
    const Json::Value& events = JsonAccess::Peek(root, "Events");
    // Bullet 29 starts at entry 174, so its moves are entries 176 and 177, matching the x and y
    // rows that SaveBulletData writes.
    const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
    const Json::Value& moveX = JsonAccess::PeekAt(events, first + 2);
    const Json::Value& moveY = JsonAccess::PeekAt(events, first + 3);
    const Json::Value& xButton = JsonAccess::Peek(moveX, "Button");
    const Json::Value& yButton = JsonAccess::Peek(moveY, "Button");
    // A missing or null Button passes without a trace; only a value of the wrong kind is reported.
    if ((!xButton.isNull() && !IsJsonNumber(xButton)) || (!yButton.isNull() && !IsJsonNumber(yButton)))
        DebugLogF(L"ShootControl: bullet %d of gun %d holds a move that is not a number; shown as 0\n",
                  bullet, gun);
    // Loading clamps as saving does: a 400 in the file shows as 255, and the next save of this
    // bullet writes 255.
    const long long x = std::clamp<long long>(JsonAccess::ToInt(xButton), 0, kMaxMove);
    const long long y = std::clamp<long long>(JsonAccess::ToInt(yButton), 0, kMaxMove);
    // The pause shown is the y move's. The x move's delay is not read, since saving always writes
    // 5 there.
    const long long delay = std::clamp<long long>(ReadDelay(JsonAccess::Peek(moveY, "Delay")), 0, kMaxDelay);
    const std::string xDirection = JsonAccess::ToText(JsonAccess::Peek(moveX, "Action"));
    const std::string yDirection = JsonAccess::ToText(JsonAccess::Peek(moveY, "Action"));

    if (COptionUI* check = m_XCheck.Get(this))
        check->Selected(_stricmp(xDirection.c_str(), "down") == 0, false);
    // The caption is derived from the tick, so it has to be refreshed after Selected, which is
    // called here without a notification.
    UpdateXDirectionText();
    if (COptionUI* check = m_YCheck.Get(this))
        check->Selected(_stricmp(yDirection.c_str(), "down") == 0, false);
    UpdateYDirectionText();
    if (CEditUI* edit = m_XEdit.Get(this))
        edit->SetText(NumberText(x));
    if (CEditUI* edit = m_YEdit.Get(this))
        edit->SetText(NumberText(y));
    if (CEditUI* edit = m_DelayEdit.Get(this))
        edit->SetText(NumberText(delay));
}

bool CShootControlUI::ImportShootData(const CDuiString& path) {
    if (path.IsEmpty())
        return false;
    const CDuiString target = GunFilePath(m_CurrentGun);
    if (JsonFileHelper::IsSameFile(path, target)) {
        DebugLogF(L"ShootControl: import of %s onto itself refused\n", path.GetData());
        return false;
    }
    std::string bytes;
    if (!JsonFileHelper::ReadWholeFile(path, bytes)) {
        DebugLogF(L"ShootControl: cannot read %s; nothing imported\n", path.GetData());
        return false;
    }
    std::wstring why;
    if (!IsAcceptableShootImport(ParseJsonBytes(bytes), why)) {
        DebugLogF(L"ShootControl: %s refused: %s\n", path.GetData(), why.c_str());
        return false;
    }
    // The bytes that passed the check are written as they are, not a document serialised again, so
    // formatting and extra members are carried over.
    if (!JsonFileHelper::WriteFileReplacing(target, bytes))
        return false;
    // The edits still show the old table; without this reload the next save would put an old
    // bullet into the imported file. If no bullet was shown yet, bullet 0 becomes the current one.
    SelectBullet(m_CurrentBullet);
    return true;
}

bool CShootControlUI::ExportShootData(const CDuiString& path) {
    if (path.IsEmpty())
        return false;
    // The file on disk is copied, so edits that haven't been saved are not part of the export.
    if (!JsonFileHelper::CopyFileReplacing(GunFilePath(m_CurrentGun), path)) {
        DebugLogF(L"ShootControl: gun %d not exported to %s\n", m_CurrentGun, path.GetData());
        return false;
    }
    return true;
}

bool CShootControlUI::ResetShootData() {
    return ResetGunData(m_CurrentGun);
}

bool CShootControlUI::ResetGunData(int gun) {
    gun = ClampGun(gun);
    const CDuiString source = DefaultGunFilePath(gun);
    const CDuiString target = GunFilePath(gun);
    if (JsonFileHelper::IsSameFile(source, target)) {
        DebugLogF(L"ShootControl: reset of %s onto itself refused\n", target.GetData());
        return false;
    }
    std::string bytes;
    std::wstring why;
    if (!JsonFileHelper::ReadWholeFile(source, bytes)) {
        DebugLogF(L"ShootControl: default file %s unreadable; gun %d not reset\n", source.GetData(), gun);
        return false;
    }
    // A broken default would replace the user's table with one the editor cannot use either.
    if (!IsAcceptableShootImport(ParseJsonBytes(bytes), why)) {
        DebugLogF(L"ShootControl: default file %s refused: %s\n", source.GetData(), why.c_str());
        return false;
    }
    // The old file is looked at only once a valid default is in hand. A usable table is simply
    // overwritten, while one that doesn't read as a table must be copied aside first, or the reset
    // stops.
    if (!IsUsableShootDocument(JsonFileHelper::ReadJsonFile(target)) && !KeepBrokenGunFile(gun)) {
        DebugLogF(L"ShootControl: %s could not be kept; gun %d not reset\n", target.GetData(), gun);
        return false;
    }
    if (!JsonFileHelper::WriteFileReplacing(target, bytes))
        return false;
    // This loads the current gun's bullet, even when the gun just reset is a different one.
    SelectBullet(m_CurrentBullet);
    return true;
}

// For x a tick means left and is saved as "down"; no tick means right and is saved as "up".
void CShootControlUI::UpdateXDirectionText() {
    if (COptionUI* check = m_XCheck.Get(this))
        check->SetText(check->IsSelected() ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
}

// The caption and the stored word differ for y: a tick reads as up here but is saved as "down".
void CShootControlUI::UpdateYDirectionText() {
    if (COptionUI* check = m_YCheck.Get(this))
        check->SetText(check->IsSelected() ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
}
