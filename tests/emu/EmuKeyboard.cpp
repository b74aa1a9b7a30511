/*
 * Passes the two catalogue types to EmuReceiverDevice, whose constructor does the lookup and
 * building.
 */
#include "emu/EmuKeyboard.h"

namespace {

constexpr uint16_t kKeyboardType = 1;
constexpr uint16_t kReceiverKeyboardType = 9;

} // namespace

EmuKeyboard::EmuKeyboard(uint16_t vendorId, uint16_t productId)
    : EmuReceiverDevice(kKeyboardType, kReceiverKeyboardType, vendorId, productId) {}
