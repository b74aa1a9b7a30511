#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The requests one firmware received, decoded into transfers: consecutive chunks of one
// command whose offsets follow on are one transfer while every chunk but the last has a
// link's chunk size (24 or 56 bytes), so "WRITE_CONFIG 40@0" is one transfer whether it came
// as one packet or as 24 + 16. Link queries and the headset's 17-byte light reports (report id
// 0xFF) are counted apart and left out of the text; a transfer never spans a link query.
// TextWithLinkQueries shows where they came, for devices that gate each step on the receiver's link.
class CommandLog {
public:
    struct Transfer {
        uint8_t command = 0;
        unsigned offset = 0;
        unsigned length = 0;
        unsigned packets = 0;
        unsigned chunkLength = 0;     // length of the first packet
        unsigned lastChunkLength = 0; // length of the latest packet
        std::vector<uint8_t> data;    // request data bytes of a write, in order
    };

    CommandLog() = default;
    explicit CommandLog(const std::vector<std::vector<uint8_t>>& reports);

    const std::vector<Transfer>& Transfers() const { return m_Transfers; }
    // E.g. "BEGIN, WRITE_CONFIG 40@0, END"; empty when nothing but link queries was sent.
    std::string Text() const;
    // E.g. "LINK_QUERY, BEGIN, LINK_QUERY, WRITE_CONFIG 71@0, LINK_QUERY, END".
    std::string TextWithLinkQueries() const;
    unsigned GetLinkQueryCount() const { return static_cast<unsigned>(m_LinkQueryAt.size()); }
    unsigned GetLightReportCount() const { return m_LightReports; }
    unsigned Count(uint8_t command) const;
    // The nth transfer of the command, or null.
    const Transfer* Find(uint8_t command, size_t nth = 0) const;

    // Empty when BEGIN and END pair up (no BEGIN inside a bracket, no END outside one, none
    // left open) and every write of configuration, key tables, macros or recoil data lies
    // inside a bracket; otherwise the first fault. Key colour writes and the live stream
    // may go unbracketed.
    std::string CheckBracketing() const;

    static std::string CommandName(uint8_t command);

private:
    std::vector<Transfer> m_Transfers;
    std::vector<size_t> m_LinkQueryAt; // per link query: the number of transfers before it
    unsigned m_LightReports = 0;
};
