#pragma once

// A small HTTP server on 127.0.0.1, in a thread of its own, whose answers are what a broken or
// hostile server sends: an answer that never ends, one that drips a byte at a time, a pointer file
// of a hundred megabytes, redirects to another host, another scheme, the same server or round in
// a loop, and pages of any size; and, on a port of its own where the bytes are written by hand, a
// header that never ends, interim answers that never end, an answer cut by a reset, and redirects
// to any Location.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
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
        m_server.Get("/relative/connexion_site.asp",
                     [](const httplib::Request&, httplib::Response& response) {
                         response.set_redirect("../connexion_site.asp");
                     });
        m_server.Get("/loop/connexion_site.asp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop/connexion_site.asp");
        });
        // The socket listens once bound; requests wait in its queue until the thread accepts them.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0) {
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
            // Until its thread has begun to listen the server ignores stop(), and that thread would
            // then wait for a connection for ever: a test that is over first must not leave it so.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        startRawPort();
    }

    ~HostileHttpServer()
    {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_rawThread.joinable()) {
            m_rawThread.join();
        }
        if (m_rawSocket >= 0) {
            ::close(m_rawSocket);
        }
    }

    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    bool ok() const { return m_port > 0 && m_rawPort > 0; }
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

    // A page on the port of its own, where every answer is written by hand, byte for byte:
    // - "endless_header.asp": a status line and then one header line that never ends;
    // - "endless_continue.asp": interim answers ("100 Continue"), one after another, never the answer;
    // - "cut.asp": an answer whose body ends with the connection (no length, no chunks), cut by a
    //   reset after cutBody() (an abortive close: the connection's end is a TCP RST, not a FIN);
    // - "closed.asp": the same answer, ended by an orderly close after cutBody();
    // - a page that redirectingTo() made: "302 Found" to its Location;
    // - any other page: "ok", of stated length; its request line is kept for lastRequestLine().
    std::string rawUrl(const std::string& page) const
    {
        return "http://127.0.0.1:" + std::to_string(m_rawPort) + "/" + page;
    }
    std::string endlessHeaderUrl() const { return rawUrl("endless_header.asp"); }
    static std::string cutBody() { return sizedPage(500); }
    // A new page on the raw port, below "/s/", that redirects to this Location, written byte for
    // byte as given.
    std::string redirectingTo(const std::string& location)
    {
        const std::lock_guard<std::mutex> lock(m_rawMutex);
        const std::string page = "/s/redirect" + std::to_string(m_redirects.size()) + ".asp";
        m_redirects.emplace(page, location);
        return rawUrl(page.substr(1));
    }
    // The request line of the last request that the raw port answered "ok", as it arrived.
    std::string lastRequestLine() const
    {
        const std::lock_guard<std::mutex> lock(m_rawMutex);
        return m_lastRequestLine;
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

    // Raw sockets: an HTTP library writes every header whole before the body, and ends every
    // connection in order. One connection at a time.
    void startRawPort()
    {
        m_rawSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_rawSocket < 0 || ::bind(m_rawSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_rawSocket, 8) != 0 ||
            ::getsockname(m_rawSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_rawPort = ntohs(address.sin_port);
        m_rawThread = std::thread([this] {
            while (!m_stopping) {
                if (ready(m_rawSocket, POLLIN)) {
                    const int connection = ::accept(m_rawSocket, nullptr, nullptr);
                    if (connection >= 0) {
                        answerRaw(connection);
                        ::close(connection);
                    }
                }
            }
        });
    }

    void answerRaw(int connection)
    {
        const std::string line = readRequestLine(connection);
        if (line.empty()) {
            return;
        }
        // "GET /page?query HTTP/1.1"
        const std::size_t targetStart = line.find(' ') + 1;
        const std::string target = line.substr(targetStart, line.find(' ', targetStart) - targetStart);
        const std::string page = target.substr(0, target.find('?'));
        if (page == "/endless_header.asp") {
            static const std::string block(64 * 1024, 'x');
            sendEndless(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Padding: ", block);
        } else if (page == "/endless_continue.asp") {
            std::string block;
            while (block.size() < 64 * 1024) {
                block += "HTTP/1.1 100 Continue\r\n\r\n";
            }
            sendEndless(connection, {}, block);
        } else if (page == "/cut.asp" || page == "/closed.asp") {
            sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + cutBody());
            if (page == "/cut.asp") {
                // Closed with a linger of zero, the connection ends with a reset.
                const linger abortive{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            }
        } else if (const std::optional<std::string> location = redirectFrom(page)) {
            sendAll(connection,
                    "HTTP/1.1 302 Found\r\nLocation: " + *location + "\r\nContent-Length: 0\r\n\r\n");
        } else {
            {
                const std::lock_guard<std::mutex> lock(m_rawMutex);
                m_lastRequestLine = line;
            }
            sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        }
    }

    // The Location of a page that redirectingTo() made.
    std::optional<std::string> redirectFrom(const std::string& page) const
    {
        const std::lock_guard<std::mutex> lock(m_rawMutex);
        const auto found = m_redirects.find(page);
        return found == m_redirects.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    // The request's first line; the rest of its head is read and not looked at. Empty when the
    // connection ends first or the server stops.
    std::string readRequestLine(int connection)
    {
        std::string head;
        char bytes[4096];
        while (!m_stopping && head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024) {
            if (!ready(connection, POLLIN)) {
                continue;
            }
            const ssize_t received = ::recv(connection, bytes, sizeof bytes, 0);
            if (received <= 0) {
                return {};
            }
            head.append(bytes, static_cast<std::size_t>(received));
        }
        return m_stopping ? std::string() : head.substr(0, head.find("\r\n"));
    }

    // Sends the head, then the block again and again while the client takes it, until a write
    // fails or the server stops.
    void sendEndless(int connection, const std::string& head, const std::string& block)
    {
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
    int m_rawSocket = -1;
    int m_rawPort = 0;
    std::thread m_rawThread;
    mutable std::mutex m_rawMutex;
    std::string m_lastRequestLine;
    std::map<std::string, std::string> m_redirects; // page -> Location
};

} // namespace pb::testfixture
