#pragma once
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

// Collects what the program writes to the debugger output. OutputDebugString raises a
// continuable exception that a vectored handler sees first; Wine raises only the ANSI
// form, newer Windows the wide one as well.
class TraceCapture {
public:
    TraceCapture() {
        s_Active = this;
        m_Handler = AddVectoredExceptionHandler(1, &TraceCapture::Handler);
    }
    ~TraceCapture() {
        RemoveVectoredExceptionHandler(m_Handler);
        s_Active = nullptr;
    }

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }
    // Lines that hold the text anywhere.
    size_t CountContaining(const std::string& text) {
        size_t n = 0;
        for (const auto& line : Lines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    size_t Count(const std::wstring& text) {
        const std::string wanted = ToAnsi(text);
        size_t n = 0;
        for (const auto& line : Lines()) {
            n += line == wanted ? 1 : 0;
        }
        return n;
    }
    static std::string ToAnsi(const std::wstring& text) {
        int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) {
            WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
        }
        return out;
    }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        const DWORD kWidePrint = 0x4001000A;
        TraceCapture* self = s_Active;
        if (!self || (record->ExceptionCode != DBG_PRINTEXCEPTION_C && record->ExceptionCode != kWidePrint)) {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        std::string text;
        const bool wide = record->ExceptionCode == kWidePrint;
        if (wide) {
            text = ToAnsi(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]));
        } else {
            text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        }
        std::lock_guard<std::mutex> lock(self->m_Lock);
        // Where the wide form is raised, the ANSI form of the same text may follow it.
        if (!wide && self->m_LastWide && !self->m_Lines.empty() && self->m_Lines.back() == text) {
            self->m_LastWide = false;
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        self->m_LastWide = wide;
        self->m_Lines.push_back(text);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static inline TraceCapture* s_Active = nullptr;
    void* m_Handler = nullptr;
    std::mutex m_Lock;
    std::vector<std::string> m_Lines;
    bool m_LastWide = false;
};
