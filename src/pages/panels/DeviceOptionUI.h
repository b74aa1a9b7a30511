#pragma once
#include <map>

#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/IDeviceOperations.h"
#include "pages/common/SkinContract.h"

// The tab of one device in the main window's device bar: its icon, name and tooltip, the
// selection of the device's page, and the clock of its device. Every periodic or deferred
// piece of device work on the UI thread runs from this control's timers; each timer is
// one-shot and re-armed by its own handler. The device is not owned.
//
// Thread rule: UI thread only. The device's listener threads reach the sync timer through a
// message their device handles on the UI thread (StartSyncTimer).
class CDeviceOptionUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CDeviceOptionUI)
public:
    enum : UINT {
        TIMER_DEVICE_FRAME = 1000,
        TIMER_DEVICE_CONNECT = 1001,
        TIMER_DEVICE_SYNC = 1002,
        TIMER_DEVICE_HOOK3 = 1003,
        TIMER_DEVICE_HOOK4 = 1004,
        TIMER_DEVICE_STATUS = 1005,
        TIMER_DEVICE_LINK = 1007,
    };

    CDeviceOptionUI();
    ~CDeviceOptionUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // The base's activation, then "selectchanged" with the tab as sender.
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    // Timer events run OnDeviceTimer first; every event then goes to the container.
    void DoEvent(DuiLib::TEventUI& event) override;

    static SkinControlList SkinControls();

    void ShowSynchroOption(bool show);
    void SetSynchroSelected(bool on);
    bool IsSynchroSelected();
    void SetOptionSelected(bool on);
    bool IsOptionSelected();

    // Icons and tooltip of the type (sub-type: 0 hard, 1 soft mouse pad).
    void SetDeviceType(int type, int subType);
    int GetDeviceType() const { return m_DeviceType; }
    int GetDeviceSubType() const { return m_DeviceSubType; }

    void BindTabLayout(LPCTSTR name, int index);
    int GetBindTabLayoutIndex();
    LPCTSTR GetBindTabLayoutName();
    // A null name is ignored; a negative index keeps the stored one.
    void SetPowerTab(LPCTSTR name, int index);
    int GetPowerTabIndex() const { return m_PowerTabIndex; }
    LPCTSTR GetPowerTabName() const { return m_PowerTabName.GetData(); }
    void SetGroup(LPCTSTR name);
    // The last value given to SetVisible: false while a receiver-attached device has no link.
    bool IsOptionVisible() const { return m_OptionVisible; }
    void SetDeviceName(LPCTSTR name);

    // Binds the tab and the device to each other; nullptr (or another device) unbinds the one
    // bound before on both sides. The destructors of both unbind.
    void SetDevice(IDeviceOperations* device);
    IDeviceOperations* GetDevice() const { return m_Device; }
    void SetPreviewControl(DuiLib::CControlUI* control) { m_Preview = control; }
    DuiLib::CControlUI* GetPreviewControl() const { return m_Preview; }

    void StartConnectTimer();
    // Arms the link watch, only while the device's command channel is open.
    void StartLinkTimer(int ms);
    // The one-shot resynchronisation a listener asked for (run on the UI thread).
    void StartSyncTimer(int ms);

    // The timer state machine; each id kills its own timer before it is handled.
    void OnDeviceTimer(UINT id);

    // The interval a timer was last armed with, 0 when it is not armed.
    UINT GetArmedInterval(UINT id) const;

private:
    void ArmTimer(UINT id, UINT ms);
    void DisarmTimer(UINT id);
    void SendWirelessLink(bool linked);
    void ApplyImagePair();
    void OnConnectTimer();
    void OnFrameTimer();
    void OnStatusTimer();
    void OnLinkTimer();

    DuiLib::CControlUI* m_Preview = nullptr;
    IDeviceOperations* m_Device = nullptr;
    CachedControl<DuiLib::COptionUI> m_SynchroOption{L"synchro_device_select"};
    CachedControl<DuiLib::COptionUI> m_Option{L"device_select"};
    CachedControl<DuiLib::CLabelUI> m_NameLabel{L"device_select_name"};
    int m_DeviceType = 0;
    int m_DeviceSubType = 0;
    DuiLib::CDuiString m_SynchroSelectedImage;
    DuiLib::CDuiString m_SynchroNormalImage;
    DuiLib::CDuiString m_SelectedImage;
    DuiLib::CDuiString m_NormalImage;
    DuiLib::CDuiString m_PowerTabName;
    bool m_OptionVisible = true;
    int m_PowerTabIndex = -1;
    std::map<UINT, UINT> m_Armed;
};
