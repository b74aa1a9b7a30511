#pragma once
#include <cstdint>

#include "emu/EmuReceiverDevice.h"
#include "emu/MouseFirmware.h"

// A mouse as the device catalogue lists it: on interface 1, the vendor collection 4 that carries
// the commands and the consumer collection 3 that the listener reads, once on the mouse's own USB
// device (type 2) and once on its 2.4 GHz receiver (type 6, the partner rows, with ids of its own).
// The wired and the receiver firmware share one memory, as one mouse behind two links does.
class EmuMouse : public EmuReceiverDevice<MouseFirmware> {
public:
    // The mouse whose wired vendor row in the catalogue has this vendor and product id; Found() is
    // false when the catalogue has no such mouse row with a receiver partner.
    EmuMouse(uint16_t vendorId, uint16_t productId);

    // The DPI scale of a common optical sensor, as the information block of such a mouse reports
    // it: positions 0 to 123 in steps of 100 DPI from 100 DPI, so 100 to 12400 DPI.
    static constexpr uint16_t kSensorId = 0x3327;
    static constexpr uint8_t kDpiStep = 100;
    static constexpr uint16_t kMaxPosition = 123;
    static constexpr uint16_t kBaseDpi = 100;
    // Puts that scale into the information block both links read (a new mouse reports none).
    void ReportSensorScale() { Wired().SetDpiScale(kSensorId, kDpiStep, kMaxPosition, kBaseDpi); }
};
