/*
 * Turns the raw reports a firmware received into a list of transfers and answers questions about
 * that list. All decoding happens in the constructor; the methods after it read the result and
 * change nothing. Transfers and link queries sit in two vectors tied together by position, since a
 * link query is stored as the number of transfers recorded before it. Light reports are counted
 * without being decoded, and reports that do not parse as packets of the expected report id are
 * dropped.
 */
#include "emu/CommandLog.h"

#include <cstdio>

#include "emu/EmuWire.h"

namespace {

constexpr size_t kLightReportSize = 17;
constexpr uint8_t kLightReportId = 0xFF;

// A packet of another length ends its transfer, so the next packet starts a new one even when its
// offset follows on.
bool IsChunkSize(unsigned length) {
    return length == 24 || length == 56;
}

// Commands sent as one packet whatever their length byte says.
bool IsSinglePacket(uint8_t command) {
    return command == EmuCmd::Begin || command == EmuCmd::End || command == EmuCmd::LightControl ||
           command == EmuCmd::LinkQuery || command == EmuCmd::ReadStatus;
}

// Also decides whose data bytes are kept: transfers of other commands leave Transfer::data empty.
bool IsWrite(uint8_t command) {
    switch (command) {
    case EmuCmd::WriteConfig:
    case EmuCmd::WriteKeymap:
    case EmuCmd::WriteKeymapB:
    case EmuCmd::WriteKeymapFn:
    case EmuCmd::WriteKeyColors:
    case EmuCmd::StreamKeyColors:
    case EmuCmd::WriteMacros:
    case EmuCmd::WriteRecoil:
        return true;
    default:
        return false;
    }
}

// Writes that change the device's settings must come between BEGIN and END.
bool NeedsBracket(uint8_t command) {
    return IsWrite(command) && command != EmuCmd::WriteKeyColors && command != EmuCmd::StreamKeyColors;
}

} // namespace

CommandLog::CommandLog(const std::vector<std::vector<uint8_t>>& reports) {
    for (const auto& report : reports) {
        // Light reports are picked out before parsing, so one that arrives between two chunks does
        // not split the transfer.
        if (report.size() == kLightReportSize && report[0] == kLightReportId) {
            ++m_LightReports;
            continue;
        }
        EmuPacket p;
        if (!EmuPacket::Parse(report.data(), report.size(), p) || p.reportId != EmuPacket::kReportId) {
            continue;
        }
        if (p.command == EmuCmd::LinkQuery) {
            // The stored position is the number of transfers so far: a query right after an
            // opening BEGIN gets 1.
            m_LinkQueryAt.push_back(m_Transfers.size());
            continue;
        }
        // The length byte can claim more than a packet holds, so the copied data is capped while
        // Transfer::length keeps the claimed value.
        const unsigned dataLength = p.length < EmuPacket::kMaxData ? p.length : EmuPacket::kMaxData;
        const uint8_t* data = p.data.data();
        // True when the latest query came after the latest transfer; this packet then starts a new
        // transfer even if it would fit the last one.
        const bool queriedSince = !m_LinkQueryAt.empty() && m_LinkQueryAt.back() == m_Transfers.size();
        if (!m_Transfers.empty() && !IsSinglePacket(p.command) && !queriedSince) {
            Transfer& last = m_Transfers.back();
            // Joins a packet to the last transfer. With 24 bytes at offset 0 and then 16 at offset
            // 24, the second follows on (0 + 24) and the length becomes 40. A third packet at
            // offset 40 would not join, because the chunk before it was 16 rather than 24. The
            // mask lets offsets wrap at 16 bits.
            if (last.command == p.command && IsChunkSize(last.chunkLength) &&
                last.lastChunkLength == last.chunkLength &&
                ((last.offset + last.length) & 0xFFFF) == p.offset) {
                last.length += p.length;
                last.lastChunkLength = p.length;
                ++last.packets;
                if (IsWrite(p.command)) {
                    last.data.insert(last.data.end(), data, data + dataLength);
                }
                continue;
            }
        }
        Transfer t;
        t.command = p.command;
        t.offset = p.offset;
        t.length = p.length;
        t.packets = 1;
        t.chunkLength = t.lastChunkLength = p.length;
        if (IsWrite(p.command)) {
            t.data.assign(data, data + dataLength);
        }
        m_Transfers.push_back(std::move(t));
    }
}

std::string CommandLog::CommandName(uint8_t command) {
    switch (command) {
    case EmuCmd::Begin:
        return "BEGIN";
    case EmuCmd::End:
        return "END";
    case EmuCmd::ReadInfo:
        return "READ_INFO";
    case EmuCmd::ReadConfig:
        return "READ_CONFIG";
    case EmuCmd::WriteConfig:
        return "WRITE_CONFIG";
    case EmuCmd::ReadKeymap:
        return "READ_KEYMAP";
    case EmuCmd::WriteKeymap:
        return "WRITE_KEYMAP";
    case EmuCmd::ReadKeyColors:
        return "READ_KEY_COLORS";
    case EmuCmd::WriteKeyColors:
        return "WRITE_KEY_COLORS";
    case EmuCmd::StreamKeyColors:
        return "STREAM_KEY_COLORS";
    case EmuCmd::WriteMacros:
        return "WRITE_MACROS";
    case EmuCmd::WriteRecoil:
        return "WRITE_RECOIL";
    case EmuCmd::ReadStatus:
        return "READ_STATUS";
    case EmuCmd::ReadLedMap:
        return "READ_LED_MAP";
    case EmuCmd::LightControl:
        return "LIGHT_CONTROL";
    case EmuCmd::WriteKeymapB:
        return "WRITE_KEYMAP_B";
    case EmuCmd::WriteKeymapFn:
        return "WRITE_KEYMAP_FN";
    case EmuCmd::LinkQuery:
        return "LINK_QUERY";
    default: {
        char text[16];
        std::snprintf(text, sizeof(text), "CMD_0x%02X", command);
        return text;
    }
    }
}

namespace {

std::string Describe(const CommandLog::Transfer& t) {
    std::string text = CommandLog::CommandName(t.command);
    if (t.command != EmuCmd::Begin && t.command != EmuCmd::End && t.command != EmuCmd::LightControl) {
        text += " " + std::to_string(t.length) + "@" + std::to_string(t.offset);
    }
    return text;
}

void Append(std::string& text, const std::string& item) {
    if (!text.empty()) {
        text += ", ";
    }
    text += item;
}

} // namespace

std::string CommandLog::Text() const {
    std::string text;
    for (const Transfer& t : m_Transfers) {
        Append(text, Describe(t));
    }
    return text;
}

std::string CommandLog::TextWithLinkQueries() const {
    std::string text;
    size_t query = 0;
    // Runs one step past the last transfer so that queries sent after it are printed too. Two
    // transfers with queries at 0 and 2 give query, transfer, transfer, query.
    for (size_t i = 0; i <= m_Transfers.size(); ++i) {
        for (; query < m_LinkQueryAt.size() && m_LinkQueryAt[query] == i; ++query) {
            Append(text, "LINK_QUERY");
        }
        if (i < m_Transfers.size()) {
            Append(text, Describe(m_Transfers[i]));
        }
    }
    return text;
}

unsigned CommandLog::Count(uint8_t command) const {
    // Link queries are not in m_Transfers, so the loop below would find none.
    if (command == EmuCmd::LinkQuery) {
        return GetLinkQueryCount();
    }
    unsigned n = 0;
    for (const Transfer& t : m_Transfers) {
        n += t.command == command ? 1 : 0;
    }
    return n;
}

const CommandLog::Transfer* CommandLog::Find(uint8_t command, size_t nth) const {
    for (const Transfer& t : m_Transfers) {
        // nth is lowered only on a match, so nth = 1 skips the first match and returns the second.
        // The pointer leads into m_Transfers and must not outlive this log.
        if (t.command == command && nth-- == 0) {
            return &t;
        }
    }
    return nullptr;
}

std::string CommandLog::CheckBracketing() const {
    bool open = false;
    for (size_t i = 0; i < m_Transfers.size(); ++i) {
        const Transfer& t = m_Transfers[i];
        // The index counts transfers from 0 and ignores link queries, so it matches Transfers()
        // and the items of Text().
        const std::string where = " (transfer " + std::to_string(i) + ")";
        if (t.command == EmuCmd::Begin) {
            if (open) {
                return "BEGIN inside a bracket" + where;
            }
            open = true;
        } else if (t.command == EmuCmd::End) {
            if (!open) {
                return "END without BEGIN" + where;
            }
            open = false;
        } else if (NeedsBracket(t.command) && !open) {
            return CommandName(t.command) + " outside BEGIN/END" + where;
        }
    }
    return open ? "BEGIN never closed" : "";
}
