#pragma once
#include <cstdint>

#include "emu/EmuReceiverDevice.h"
#include "emu/KeyboardFirmware.h"

// A keyboard as the device catalogue lists it: on interface 1, the vendor collection 4 that
// carries the commands and the consumer collection 3 that the listener reads, once on the
// keyboard's own USB device (type 1) and once on its 2.4 GHz receiver (type 9, the partner
// rows). The wired and the receiver firmware share one memory, as one keyboard behind two
// links does.
class EmuKeyboard : public EmuReceiverDevice<KeyboardFirmware> {
public:
    // The keyboard whose wired vendor row in the catalogue has this vendor and product id;
    // Found() is false when the catalogue has no such keyboard row with a receiver partner.
    EmuKeyboard(uint16_t vendorId, uint16_t productId);
};
