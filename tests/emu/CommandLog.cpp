#include "emu/CommandLog.h"

#include <cstdio>

#include "link/hid/HidCommandPacket.h"

namespace {

constexpr size_t kLightReportSize = 17;
constexpr uint8_t kLightReportId = 0xFF;

bool IsChunkSize(unsigned length) {
    return length == 24 || length == 56;
}

// Commands sent as one packet whatever their length byte says.
bool IsSinglePacket(uint8_t command) {
    return command == CMD_BEGIN || command == CMD_END || command == CMD_LIGHT_CONTROL ||
           command == CMD_LINK_QUERY || command == CMD_READ_STATUS;
}

bool IsWrite(uint8_t command) {
    switch (command) {
    case CMD_WRITE_CONFIG:
    case CMD_WRITE_KEYMAP:
    case CMD_WRITE_KEYMAP_B:
    case CMD_WRITE_KEYMAP_FN:
    case CMD_WRITE_KEY_COLORS:
    case CMD_STREAM_KEY_COLORS:
    case CMD_WRITE_MACROS:
    case CMD_WRITE_RECOIL:
        return true;
    default:
        return false;
    }
}

// Writes that change the device's settings must come between BEGIN and END.
bool NeedsBracket(uint8_t command) {
    return IsWrite(command) && command != CMD_WRITE_KEY_COLORS && command != CMD_STREAM_KEY_COLORS;
}

} // namespace

CommandLog::CommandLog(const std::vector<std::vector<uint8_t>>& reports) {
    for (const auto& report : reports) {
        if (report.size() == kLightReportSize && report[0] == kLightReportId) {
            ++m_LightReports;
            continue;
        }
        HidCommandPacket p;
        if (!p.Decode(report.data(), report.size()) || p.reportId != HID_COMMAND_REPORT_ID) {
            continue;
        }
        if (p.command == CMD_LINK_QUERY) {
            m_LinkQueryAt.push_back(m_Transfers.size());
            continue;
        }
        const unsigned dataLength =
            p.length < HidCommandPacket::kMaxData ? p.length : HidCommandPacket::kMaxData;
        const uint8_t* data = p.data.data();
        const bool queriedSince = !m_LinkQueryAt.empty() && m_LinkQueryAt.back() == m_Transfers.size();
        if (!m_Transfers.empty() && !IsSinglePacket(p.command) && !queriedSince) {
            Transfer& last = m_Transfers.back();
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
    case CMD_BEGIN:
        return "BEGIN";
    case CMD_END:
        return "END";
    case CMD_READ_INFO:
        return "READ_INFO";
    case CMD_READ_CONFIG:
        return "READ_CONFIG";
    case CMD_WRITE_CONFIG:
        return "WRITE_CONFIG";
    case CMD_READ_KEYMAP:
        return "READ_KEYMAP";
    case CMD_WRITE_KEYMAP:
        return "WRITE_KEYMAP";
    case CMD_READ_KEY_COLORS:
        return "READ_KEY_COLORS";
    case CMD_WRITE_KEY_COLORS:
        return "WRITE_KEY_COLORS";
    case CMD_STREAM_KEY_COLORS:
        return "STREAM_KEY_COLORS";
    case CMD_WRITE_MACROS:
        return "WRITE_MACROS";
    case CMD_WRITE_RECOIL:
        return "WRITE_RECOIL";
    case CMD_READ_STATUS:
        return "READ_STATUS";
    case CMD_READ_LED_MAP:
        return "READ_LED_MAP";
    case CMD_LIGHT_CONTROL:
        return "LIGHT_CONTROL";
    case CMD_WRITE_KEYMAP_B:
        return "WRITE_KEYMAP_B";
    case CMD_WRITE_KEYMAP_FN:
        return "WRITE_KEYMAP_FN";
    case CMD_LINK_QUERY:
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
    if (t.command != CMD_BEGIN && t.command != CMD_END && t.command != CMD_LIGHT_CONTROL) {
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
    if (command == CMD_LINK_QUERY) {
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
        const std::string where = " (transfer " + std::to_string(i) + ")";
        if (t.command == CMD_BEGIN) {
            if (open) {
                return "BEGIN inside a bracket" + where;
            }
            open = true;
        } else if (t.command == CMD_END) {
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
