#pragma once

// A small HTTP server on 127.0.0.1, in a thread of its own, whose answers are what a broken or
// hostile server sends: an answer that never ends, one that drips a byte at a time, a pointer file
// of a hundred megabytes, and redirects to another host, another scheme or the same server.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace pb::testfixture {

class HostileHttpServer
{
public:
    HostileHttpServer()
    {
        // Never ends: 64 KiB blocks for as long as the client takes them, to a GET or a POST.
        const auto endless = [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'x');
                return sink.write(block.data(), block.size());
            });
        };
        m_server.Get("/endless.asp", endless);
        m_server.Post("/endless.asp", endless);
        // Never ends either, but too slowly to reach any size limit: only a time-out ends it.
        m_server.Get("/drip.asp", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return !m_stopping && sink.write("o", 1);
            });
        });
        // Pointer files: below /huge/ one that announces and sends 100 MB (an address followed by
        // padding), below /good/ one naming this server, below /toaway/ one naming /away/ here.
        m_server.Get(R"(/huge/.*)", [this](const httplib::Request&, httplib::Response& response) {
            constexpr std::size_t size = 100u * 1024u * 1024u;
            const std::string address = base() + "\r\n";
            response.set_content_provider(
                size, "text/plain",
                [address](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::string chunk(std::min<std::size_t>(length, 64 * 1024), ' ');
                    for (std::size_t i = 0; i < chunk.size() && offset + i < address.size(); ++i) {
                        chunk[i] = address[offset + i];
                    }
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        m_server.Get(R"(/good/.*)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(base() + "\r\n", "text/plain");
        });
        m_server.Get(R"(/toaway/.*)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(base() + "away/\r\n", "text/plain");
        });
        // The live server's "ok".
        m_server.Get("/connexion_site.asp", [this](const httplib::Request&, httplib::Response& response) {
            ++m_okAnswers;
            response.set_content("ok", "text/plain");
        });
        // Redirects: to the same page on "localhost" (another host name for the same machine), to
        // https on the same host and port, and within this server.
        m_server.Get(
            "/away/connexion_site.asp", [this](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("http://localhost:" + std::to_string(m_port) + "/connexion_site.asp");
            });
        m_server.Get(
            "/secure/connexion_site.asp", [this](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("https://127.0.0.1:" + std::to_string(m_port) + "/connexion_site.asp");
            });
        m_server.Get("/moved/connexion_site.asp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/connexion_site.asp");
        });
        // The socket listens once bound; requests wait in its queue until the thread accepts them.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0) {
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
        }
    }

    ~HostileHttpServer()
    {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    bool ok() const { return m_port > 0; }
    // "http://127.0.0.1:<port>/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int okAnswers() const { return m_okAnswers; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_okAnswers{0};
};

} // namespace pb::testfixture
