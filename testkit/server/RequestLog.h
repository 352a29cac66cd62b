#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Appends each request, raw and in arrival order, to the log file (format in StandinLog.h).
class RequestLog
{
public:
    RequestLog() = default;
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    bool open(const std::string& path);
    // `mismatch`: what is wrong with the request, measured against the protocol.
    void record(const std::string& method, const std::string& page, const std::string& target,
                const std::vector<std::pair<std::string, std::string>>& headers,
                const std::optional<std::string>& mismatch, const std::string& body);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    long m_sequence = 0;
};

} // namespace standin
