/*
 * Keeps the value, mode and target of the latest request; stopping clears the mode alone, and mode
 * 0 reads as not capturing.
 */
#include "app/DeviceHook.h"

CDeviceHook::~CDeviceHook() {
    StopCapture();
}

bool CDeviceHook::StartCapture(int value, int mode, HWND target, bool, bool) {
    m_Value = value;
    m_Mode = mode;
    m_Target = target;
    return false;
}

int CDeviceHook::StopCapture() {
    m_Mode = 0;
    return 0;
}
