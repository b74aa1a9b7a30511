/*
 * Stores each memory region as its own byte vector in a map, behind one lock. Whole-region calls
 * copy the vector in or out, so callers never hold a reference into shared memory, while Read and
 * Write move a checked range. A device family sets its sizes first, because Write never grows a
 * region.
 */
#include "emu/FirmwareMemory.h"

#include <cstring>

FirmwareMemory::FirmwareMemory() {
    // Large enough for every transfer the transport can address (16-bit offsets for the
    // macro image), small enough to copy in tests.
    m_Regions[FirmwareRegion::Info].resize(34);
    // resize zero-fills, so every region starts as zeros.
    m_Regions[FirmwareRegion::Config].resize(1024);
    m_Regions[FirmwareRegion::KeyTable].resize(512);
    m_Regions[FirmwareRegion::KeyTableB].resize(512);
    m_Regions[FirmwareRegion::KeyTableFn].resize(512);
    m_Regions[FirmwareRegion::KeyColors].resize(2048);
    m_Regions[FirmwareRegion::LiveColors].resize(2048);
    m_Regions[FirmwareRegion::Macros].resize(65536);
    m_Regions[FirmwareRegion::Recoil].resize(4096);
    m_Regions[FirmwareRegion::Status].resize(256);
    m_Regions[FirmwareRegion::LedMap].resize(512);
}

size_t FirmwareMemory::GetSize(FirmwareRegion region) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Regions.find(region);
    return it == m_Regions.end() ? 0 : it->second.size();
}

void FirmwareMemory::Resize(FirmwareRegion region, size_t size) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Keeps the bytes that still fit and zero-fills growth, unlike Set, which replaces everything.
    m_Regions[region].resize(size);
}

std::vector<uint8_t> FirmwareMemory::Get(FirmwareRegion region) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Regions.find(region);
    return it == m_Regions.end() ? std::vector<uint8_t>() : it->second;
}

void FirmwareMemory::Set(FirmwareRegion region, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Regions[region] = std::move(bytes);
}

bool FirmwareMemory::Read(FirmwareRegion region, size_t offset, uint8_t* out, size_t length) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Regions.find(region);
    // Subtracting after the offset check avoids the overflow that offset + length could have. With
    // 34 bytes, offset 30 takes length 4 but not 5, and offset 34 takes only length 0.
    if (it == m_Regions.end() || offset > it->second.size() || length > it->second.size() - offset) {
        return false;
    }
    // A zero length succeeds without touching out, which may then be null.
    if (length) {
        std::memcpy(out, it->second.data() + offset, length);
    }
    return true;
}

bool FirmwareMemory::Write(FirmwareRegion region, size_t offset, const uint8_t* in, size_t length) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Regions.find(region);
    // The same bounds as Read; a range that does not fit is refused whole, never written in part.
    if (it == m_Regions.end() || offset > it->second.size() || length > it->second.size() - offset) {
        return false;
    }
    if (length) {
        std::memcpy(it->second.data() + offset, in, length);
    }
    return true;
}
