#pragma once
#include <windows.h>

#include "dui/UIlib.h"

class CDeviceOptionUI;

// What a device tab drives of its device page: the page object (a device of the device models)
// implements it, so that the tab reaches the device without knowing its class. Every operation
// runs on the UI thread.
class IDeviceOperations {
public:
    // The tab gives itself to its device as the device's back-reference (nullptr unbinds).
    virtual void SetDeviceOption(CDeviceOptionUI* tab) = 0;
    virtual CDeviceOptionUI* GetDeviceOption() const = 0;

    // Reads the device, loads its profile, fills the page and starts its lighting.
    virtual void OnConnected() = 0;
    // Paints the current colour frame into the picture, repainting the lights that changed while
    // the picture is shown (some devices also send it).
    virtual void PushLightFrame() = 0;
    // Reads the device again after it asked for it through its listener interface.
    virtual void OnSyncRequest() = 0;
    virtual void OnOptionTimer1003() = 0;
    virtual void OnOptionTimer1004() = 0;
    // Reads the power status into the power row.
    virtual void ReadStatus() = 0;
    // 1 when the device answers behind its receiver (or needs no receiver), else 0.
    virtual int CheckLink() = 0;

    virtual int HasPowerStatus() const = 0;
    // Whether the command channel's interface is open (the device is attached).
    virtual bool IsCommandChannelOpen() const = 0;
    // Whether the command channel talks through the 2.4 GHz receiver.
    virtual bool IsReceiverAttached() const = 0;
    virtual int IsWindowActive() const = 0;
    // The device picture; nullptr when the page has none.
    virtual DuiLib::CControlUI* GetSelectPanel() const = 0;
    virtual HWND GetMainWindow() const = 0;
    virtual int GetCatalogIndex() const = 0;

protected:
    ~IDeviceOperations() = default;
};
