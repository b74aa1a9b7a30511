/*
 * Hands the base constructor the wired and receiver types that select the catalogue rows.
 */
#include "emu/EmuMouse.h"

namespace {

constexpr uint16_t kMouseType = 2;
constexpr uint16_t kReceiverMouseType = 6;

} // namespace

EmuMouse::EmuMouse(uint16_t vendorId, uint16_t productId)
    : EmuReceiverDevice(kMouseType, kReceiverMouseType, vendorId, productId) {}
