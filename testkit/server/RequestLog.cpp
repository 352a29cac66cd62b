#include "RequestLog.h"

namespace standin {

RequestLog::~RequestLog()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool RequestLog::open(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

void RequestLog::record(const std::string& method, const std::string& page, const std::string& target,
                        const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::optional<std::string>& mismatch, const std::string& body)
{
    std::lock_guard lock(m_mutex);
    if (m_file == nullptr) {
        return;
    }
    ++m_sequence;
    std::fprintf(m_file, "request %ld %s %s\n", m_sequence, method.c_str(), page.c_str());
    std::fprintf(m_file, "target %zu\n", target.size());
    std::fwrite(target.data(), 1, target.size(), m_file);
    std::fputc('\n', m_file);
    for (const auto& [name, value] : headers) {
        // Header lines cannot hold a line break, so one line each is safe.
        std::fprintf(m_file, "header %s: %s\n", name.c_str(), value.c_str());
    }
    if (mismatch) {
        // Key names come decoded from the request: keep the line one line.
        std::string text = *mismatch;
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 0x20) {
                c = '?';
            }
        }
        std::fprintf(m_file, "mismatch %s\n", text.c_str());
    }
    std::fprintf(m_file, "body %zu\n", body.size());
    std::fwrite(body.data(), 1, body.size(), m_file);
    std::fputs("\nend\n", m_file);
    // Tests read the log while the server runs.
    std::fflush(m_file);
}

} // namespace standin
