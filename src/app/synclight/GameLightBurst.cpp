/*
 * Tracks one device at a time and the light mode to put back when its burst ends. The first event
 * captures that mode, and later events from the same device leave it alone. An event from another
 * device ends the running burst first, handing its Restore out through ended.
 */
#include "app/synclight/GameLightBurst.h"

LightInfoRecord CGameLightBurst::OnEvent(const void* device, int kind, uint8_t mode, LightInfoRecord record,
                                         Restore* ended) {
    if (ended)
        *ended = Restore();
    if (m_Device && m_Device != device) {
        if (ended)
            *ended = End();
        else
            End();
    }
    if (!m_Device) {
        m_Device = device;
        if (kind == 0) {
            m_Mode = KeptMode(record.SelectItem);
            record.OldLedmode = m_Mode;
        } else {
            m_Mode = record.OldLedmode;
        }
    }
    record.SelectItem = mode;
    return record;
}

CGameLightBurst::Restore CGameLightBurst::End() {
    // Copied before the fields are cleared; without a burst the device is null.
    Restore r{m_Device, m_Mode};
    m_Device = nullptr;
    m_Mode = 0;
    return r;
}

void CGameLightBurst::Forget(const void* device) {
    if (m_Device == device) {
        m_Device = nullptr;
        m_Mode = 0;
    }
}

LightInfoRecord CGameLightBurst::RestoredRecord(LightInfoRecord current, uint8_t mode) {
    current.SelectItem = mode;
    return current;
}
