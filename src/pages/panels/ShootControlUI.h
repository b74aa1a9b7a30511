#pragma once
#include <json/json.h>

#include "dui/UIlib.h"
#include "link/files/JsonFileHelper.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The recoil editor of a mouse page: four guns of 30 bullets, each bullet six mouse events
// (press, release, move x, move y with the bullet's pause, two zero moves) in the gun's file
// "ShootData_<gun>.Shoot". It shows one bullet at a time and writes it back when an edit
// loses the focus; the files reach the mouse elsewhere.
class CShootControlUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CShootControlUI)
public:
    static const int kGunCount = 4;
    static const int kBulletCount = 30;
    static const int kEventsPerBullet = 6;
    static const int kMaxMove = 255;    // the device keeps a move as one byte
    static const int kMaxDelay = 65535; // and a delay as 16 bits

    CShootControlUI();
    ~CShootControlUI() override;

    static SkinControlList SkinControls();

    // Folders end with a path separator.
    void SetShootDataDir(const DuiLib::CDuiString& folder) { m_ShootDataDir = folder; }
    void SetDefaultShootDataDir(const DuiLib::CDuiString& folder) { m_DefaultShootDataDir = folder; }

    // Looks the controls up and gives every gun whose file does not read as a recoil document
    // a copy of its default file (a broken one is kept as "<name>.bad" first).
    void InitShootControl();

    void SelectGun(int gun);
    void SelectBullet(int bullet);
    int GetCurrentBullet() const { return m_CurrentBullet; }
    int GetCurrentGun() const { return m_CurrentGun; }
    void SelectPrevBullet();
    void SelectNextBullet();

    // False when nothing was written (no bullet shown, a control missing, the file not
    // replaceable); the edits then show the values kept, clamped to what the device holds.
    bool SaveBullet();
    bool SaveBulletData(int gun, int bullet);
    void LoadBullet();
    void LoadBulletData(int gun, int bullet);

    // Import, export and reset read the source whole and replace the destination in one step;
    // on false the destination is as it was.
    bool ImportShootData(const DuiLib::CDuiString& path);
    bool ExportShootData(const DuiLib::CDuiString& path);
    bool ResetShootData();
    bool ResetGunData(int gun);

    void UpdateXDirectionText();
    void UpdateYDirectionText();

    DuiLib::CDuiString GunFilePath(int gun) const;
    DuiLib::CDuiString DefaultGunFilePath(int gun) const;

    // A document the editor can save bullets into: an object whose "Events", when present,
    // is an array.
    static bool IsUsableShootDocument(const Json::Value& root);
    // What an imported file must be: "Events" an array of at most 180 objects, each with
    // numeric "Button", "Delay" and "Type". On false, why holds the reason for the trace.
    static bool IsAcceptableShootImport(const Json::Value& root, std::wstring& why);
    // Leading blanks, an optional sign and the leading digits; 0 without digits; saturates.
    static long long ParseEditNumber(const DuiLib::CDuiString& text);

private:
    static int ClampGun(int gun);
    static int ClampBullet(int bullet);
    // Keeps a broken user file as "<name>.bad"; false when it could not be kept.
    bool KeepBrokenGunFile(int gun);

    CachedControl<DuiLib::COptionUI> m_GunOption{L"shoot_gun_op_0"};
    CachedControl<DuiLib::CButtonUI> m_ImportButton{L"shootdate_import_btn"};
    CachedControl<DuiLib::CButtonUI> m_ExportButton{L"shootdate_export_btn"};
    CachedControl<DuiLib::CButtonUI> m_SaveButton{L"shootdate_save_btn"};
    CachedControl<DuiLib::CButtonUI> m_ResetButton{L"shootdate_reset_btn"};
    CachedControl<DuiLib::CTabLayoutUI> m_GunImages{L"shoot_image_display_switch"};
    CachedControl<DuiLib::CContainerUI> m_BulletEditLayout{L"bullet_edit_layout"};
    CachedControl<DuiLib::CLabelUI> m_BulletIndex{L"bullet_select_index"};
    CachedControl<DuiLib::CButtonUI> m_PrevButton{L"bullet_selected_prev"};
    CachedControl<DuiLib::CButtonUI> m_NextButton{L"bullet_selected_next"};
    CachedControl<DuiLib::COptionUI> m_BulletOption{L"bullet_op_0"};
    CachedControl<DuiLib::COptionUI> m_XCheck{L"bullet_x_check"};
    CachedControl<DuiLib::COptionUI> m_YCheck{L"bullet_y_check"};
    CachedControl<DuiLib::CEditUI> m_XEdit{L"bullet_x_eidt"};
    CachedControl<DuiLib::CEditUI> m_YEdit{L"bullet_y_eidt"};
    CachedControl<DuiLib::CEditUI> m_DelayEdit{L"bullet_delay_eidt"};

    int m_CurrentGun = 0;
    int m_CurrentBullet = -1;
    int m_GunCount = kGunCount;
    int m_BulletCount = kBulletCount;
    DuiLib::CDuiString m_ShootDataDir;
    DuiLib::CDuiString m_DefaultShootDataDir;
    JsonFileHelper m_JsonHelper;
};
