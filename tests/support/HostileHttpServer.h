#pragma once

// A small HTTP server on 127.0.0.1, in a thread of its own, whose answers are what a broken or
// hostile server sends: an answer that never ends, one that drips a byte at a time, a pointer file
// of a hundred megabytes, redirects to another host, another scheme, the same server or round in
// a loop, and pages of any size; and, on a port of its own where the bytes are written by hand, a
// header that never ends.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace pb::testfixture {

class HostileHttpServer
{
public:
    HostileHttpServer()
    {
        // Never ends: 64 KiB blocks for as long as the client takes them, to a GET or a POST.
        const auto endless = [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/plain",
                [](std::size_t, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, 'x');
                    return sink.write(block.data(), block.size());
                },
                countCut());
        };
        m_server.Get("/endless.asp", endless);
        m_server.Post("/endless.asp", endless);
        // Never ends either, but too slowly to reach any size limit: only a time-out ends it.
        m_server.Get("/drip.asp", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/plain",
                [this](std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return !m_stopping && sink.write("o", 1);
                },
                countCut());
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
                },
                countCut());
        });
        m_server.Get(R"(/good/.*)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(base() + "\r\n", "text/plain");
        });
        m_server.Get(R"(/toaway/.*)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(base() + "away/\r\n", "text/plain");
        });
        // /sized/<bytes>.asp: a page of that many bytes, digits in a row, of stated length.
        m_server.Get(R"(/sized/(\d+)\.asp)",
                     [](const httplib::Request& request, httplib::Response& response) {
                         response.set_content(sizedPage(std::stoull(request.matches[1].str())), "text/plain");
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
        m_server.Get("/loop/connexion_site.asp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop/connexion_site.asp");
        });
        // The socket listens once bound; requests wait in its queue until the thread accepts them.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0) {
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
        }
        startEndlessHeader();
    }

    ~HostileHttpServer()
    {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_headerThread.joinable()) {
            m_headerThread.join();
        }
        if (m_headerSocket >= 0) {
            ::close(m_headerSocket);
        }
    }

    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    bool ok() const { return m_port > 0 && m_headerPort > 0; }
    // "http://127.0.0.1:<port>/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int okAnswers() const { return m_okAnswers; }
    // The body of the page /sized/<bytes>.asp.
    static std::string sizedPage(std::size_t bytes)
    {
        std::string page(bytes, '0');
        for (std::size_t i = 0; i < bytes; ++i) {
            page[i] = static_cast<char>('0' + i % 10);
        }
        return page;
    }

    // A page on a port of its own whose answer is a status line and then one header line that
    // never ends: every request there, whatever its page, gets that answer.
    std::string endlessHeaderUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_headerPort) + "/endless_header.asp";
    }
    // Answers that never end or are far too large, whose connection the client closed before
    // their end (a write failed).
    int answersCut() const { return m_answersCut; }

private:
    httplib::ContentProviderResourceReleaser countCut()
    {
        return [this](bool whole) {
            if (!whole && !m_stopping) {
                ++m_answersCut;
            }
        };
    }

    // Raw sockets: an HTTP library writes every header whole before the body. One connection at a
    // time: its header goes on while the client takes it, until a write fails or the server stops.
    void startEndlessHeader()
    {
        m_headerSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_headerSocket < 0 ||
            ::bind(m_headerSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_headerSocket, 8) != 0 ||
            ::getsockname(m_headerSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_headerPort = ntohs(address.sin_port);
        m_headerThread = std::thread([this] {
            while (!m_stopping) {
                if (ready(m_headerSocket, POLLIN)) {
                    const int connection = ::accept(m_headerSocket, nullptr, nullptr);
                    if (connection >= 0) {
                        sendEndlessHeader(connection);
                        ::close(connection);
                    }
                }
            }
        });
    }

    void sendEndlessHeader(int connection)
    {
        static const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Padding: ";
        static const std::string block(64 * 1024, 'x');
        // The request is not looked at: the answer starts once it has arrived.
        while (!m_stopping && !ready(connection, POLLIN)) {
        }
        char request[4096];
        if (m_stopping || ::recv(connection, request, sizeof request, 0) <= 0) {
            return;
        }
        bool written = sendAll(connection, head);
        while (written && !m_stopping) {
            written = sendAll(connection, block);
        }
        if (!written) {
            ++m_answersCut;
        }
    }

    // False once a write fails: the client closed the connection.
    bool sendAll(int connection, const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size() && !m_stopping) {
            const ssize_t written =
                ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return false;
            }
            if (written > 0) {
                sent += static_cast<std::size_t>(written);
            } else {
                static_cast<void>(ready(connection, POLLOUT));
            }
        }
        return true;
    }

    // Whether the socket is ready within a tenth of a second, so the server notices it stops.
    static bool ready(int socket, short events)
    {
        pollfd watched{socket, events, 0};
        return ::poll(&watched, 1, 100) > 0;
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_okAnswers{0};
    std::atomic<int> m_answersCut{0};
    int m_headerSocket = -1;
    int m_headerPort = 0;
    std::thread m_headerThread;
};

} // namespace pb::testfixture
