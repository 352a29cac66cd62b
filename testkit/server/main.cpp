// standin-server: the association's web server as the client sees it, for tests and the demo.
//
//   standin-server --scenario FILE [--port N] [--log FILE]
//
// Binds to 127.0.0.1 only; port 0 (the default) picks a free port. The first line on standard
// output is "listening on 127.0.0.1:PORT". Every request is appended raw to the log file, with a
// "mismatch" line when it does not match the page's requests in the protocol.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <httplib.h>

#include "Pages.h"
#include "PageTable.h"
#include "RequestLog.h"
#include "Scenario.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: standin-server --scenario FILE [--port N] [--log FILE]\n");
    return 2;
}

std::string lastSegment(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::string scenarioPath;
    std::string logPath;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        if (arg == "--scenario") {
            scenarioPath = argv[++i];
        } else if (arg == "--log") {
            logPath = argv[++i];
        } else if (arg == "--port") {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || value < 0 || value > 65535) {
                return usage();
            }
            port = static_cast<int>(value);
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty()) {
        return usage();
    }
    std::string error;
    auto scenario = standin::loadScenario(scenarioPath, error);
    if (!scenario) {
        std::fprintf(stderr, "standin-server: %s\n", error.c_str());
        return 1;
    }
    standin::RequestLog log;
    if (!logPath.empty() && !log.open(logPath)) {
        std::fprintf(stderr, "standin-server: cannot write %s\n", logPath.c_str());
        return 1;
    }

    httplib::Server server;
    server.set_tcp_nodelay(true); // small answers go out at once, not after the peer's delayed ack
    const std::string host = "127.0.0.1";
    if (port == 0) {
        port = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "standin-server: cannot bind %s\n", host.c_str());
        return 1;
    }
    standin::Pages pages(std::move(*scenario), "http://" + host + ":" + std::to_string(port) + "/");

    auto handler = [&](const httplib::Request& request, httplib::Response& response) {
        const std::string page = lastSegment(request.path);
        const standin::Server to =
            request.path.rfind("/upload/", 0) == 0 ? standin::Server::Upload : standin::Server::Live;
        std::vector<std::pair<std::string, std::string>> headers;
        for (const auto& [name, value] : request.headers) {
            // The library adds the connection's addresses as headers; they were not sent.
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" &&
                name != "LOCAL_PORT") {
                headers.emplace_back(name, value);
            }
        }
        const std::string body = request.method == "POST" ? request.body : std::string();

        // A page reads its keys from the query and then from a posted form, as the association's
        // pages do: a key of the query comes first.
        const auto q = request.target.find('?');
        auto params = standin::parseParams(q == std::string::npos ? "" : request.target.substr(q + 1), false);
        if (request.method == "POST") {
            const auto form = standin::parseParams(request.body, true);
            params.pairs.insert(params.pairs.end(), form.pairs.begin(), form.pairs.end());
        }
        standin::KeyList keys;
        for (const auto& pair : params.pairs) {
            keys.push_back(pair.first);
        }
        std::optional<std::string> mismatch = standin::checkRequest(request.method, page, keys);
        if (mismatch && pages.scenarioPage(page) && standin::findPage(page) == nullptr) {
            mismatch.reset(); // a page of the scenario's own, not one of the protocol
        }
        log.record(request.method, page, request.target, headers, mismatch, body);

        if (mismatch && pages.strict()) {
            response.status = 400;
            response.set_content("request does not match the page: " + *mismatch, "text/plain");
            return;
        }
        const standin::Answer answer = pages.answer(to, request.method, page, params);
        if (answer.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        }
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    };
    server.Get(".*", handler);
    server.Post(".*", handler);

    std::printf("listening on %s:%d\n", host.c_str(), port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
