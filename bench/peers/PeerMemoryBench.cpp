// The process's resident memory around a burst of requests to a local peer, sent by a child
// process: 200 bodies just under the limit to a route, of a method no route takes, and to the
// HTTPS peer's route (once, and twice over); four heads of 20 MiB of header lines; 30 multipart
// bodies of empty parts just under the limit. Reports the memory at rest, its peak above that,
// and what is still held 10 s after the burst; a run fails past 300 MB at the peak or 50 MB after
// (100 MB at the peak for the heads and the parts).
#include "bench/support/Bench.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Sends `bytes` on a connection of its own to the port, then reads until the peer closes it.
void sendRaw(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) break;
            at += static_cast<size_t>(sent);
        }
        char buffer[4096];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {}
    }
    ::close(fd);
}

void rawBody(int port, const std::string& method, const std::string& body, const std::string& type = "") {
    sendRaw(port, method + " /upload HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                      (type.empty() ? "" : "Content-Type: " + type + "\r\n") +
                      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// A head of `size` bytes of header lines, never ended.
void rawHead(int port, size_t size) {
    std::string lines = "GET /upload HTTP/1.1\r\n";
    while (lines.size() < size) lines += "a:b\r\n";
    sendRaw(port, lines);
}

// A multipart body of empty parts, just under `size`.
std::string emptyParts(size_t size) {
    const std::string part = "--XyZ\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n\r\n";
    std::string body;
    while (body.size() + part.size() + 16 < size) body += part;
    return body + "--XyZ--\r\n";
}

void secureBody(int port, const std::string& caFile, const std::string& body) {
    httplib::SSLClient client("localhost", port);
    client.set_ca_cert_path(caFile.c_str());
    client.enable_server_certificate_verification(true);
    client.Post("/upload", body.size(),
                [&](size_t offset, size_t length, httplib::DataSink& sink) {
                    return sink.write(body.data() + offset, std::min<size_t>(length, 64 * 1024));
                },
                "application/octet-stream");
}

// Kind 0: POST to a route; 1: PRI; 2: POST to the HTTPS peer's route; 3: heads of header lines;
// 4: multipart bodies of empty parts; 5: the HTTPS peer's route, two waves.
void BM_BodyBurstResidentMemory(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string folder = std::filesystem::temp_directory_path() / ("bench_peers_" + std::to_string(::getpid()));
    auto certs = peer::TestCertificates::create(folder);
    if (!certs) return bench::fail(state, "no certificates");
    const int count = kind == 3 ? 4 : kind == 4 ? bench::smokeOr(4, 30) : bench::smokeOr(4, 200);
    const int waves = kind == 5 ? 2 : 1;
    const bool tls = kind == 2 || kind == 5;
    const double peakBound = kind == 3 || kind == 4 ? 100 : 300;
    const double settleSeconds = bench::smokeOr(0.2, 10.0);
    const size_t size = bench::smokeOr<size_t>(64 * 1024, peer::HttpPeer::Options().maxRequestBytes - 1024);
    const std::string body = kind == 4 ? emptyParts(size) : std::string(size, 'u');
    for (auto _ : state) {
        peer::HttpPeer server(tls ? certs->tlsOptions() : peer::HttpPeer::Options());
        const int port = server.start();
        if (port <= 0) return bench::fail(state, "the peer does not start");
        server.on("*", "/upload", peer::HttpReply::text("ok"));
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds / 10));
        const double idle = residentMb();
        const pid_t child = ::fork();
        if (child == 0) {
            for (int wave = 0; wave < waves; ++wave) {
                std::vector<std::thread> senders;
                for (int i = 0; i < count; ++i)
                    senders.emplace_back([&] {
                        if (tls) secureBody(port, certs->caFile, body);
                        else if (kind == 3) rawHead(port, bench::smokeOr<size_t>(64 * 1024, 20 * 1024 * 1024));
                        else if (kind == 4) rawBody(port, "POST", body, "multipart/form-data; boundary=XyZ");
                        else rawBody(port, kind == 1 ? "PRI" : "POST", body);
                    });
                for (auto& sender : senders) sender.join();
            }
            ::_exit(0);
        }
        double peak = idle;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            peak = std::max(peak, residentMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto until = Clock::now() + std::chrono::duration<double>(settleSeconds);
        while (Clock::now() < until) {
            peak = std::max(peak, residentMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const double after = residentMb();
        state.counters["idle_mb"] = idle;
        state.counters["peak_above_idle_mb"] = peak - idle;
        state.counters["after_above_idle_mb"] = after - idle;
        if (!bench::smoke() && (peak - idle > peakBound || after - idle > 50))
            bench::fail(state, "over its bound at the peak or 50 MB after");
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_BodyBurstResidentMemory)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
