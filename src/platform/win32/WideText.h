#pragma once
// UTF-8 on our side, UTF-16 on the wide Windows API's side. Only the Win32 backend includes this.

#include <windows.h>

#include <string>

namespace pb::platform::win32 {

// The UTF-16 form of a UTF-8 text; empty when the text is empty or not valid UTF-8.
inline std::wstring widen(const std::string& text)
{
    if (text.empty()) {
        return {};
    }
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length) !=
        length) {
        return {};
    }
    return out;
}

// The UTF-8 form of a UTF-16 text; empty when the text is empty or cannot be converted.
inline std::string narrow(const std::wstring& text)
{
    if (text.empty()) {
        return {};
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                             0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                              nullptr, nullptr) != length) {
        return {};
    }
    return out;
}

} // namespace pb::platform::win32
