/*
 * Listens on a loopback socket and answers each accepted connection on a thread of its own, so a
 * delayed reply does not hold up the next one. The constructor opens the socket and starts the
 * accepting thread, which hands every connection with its delay to a handler. The reply's content
 * is fixed before that thread starts and is only read afterwards; the stop flag and the request
 * count are atomic because several threads use them. Destruction raises the flag and joins all
 * threads.
 */
#pragma once
// LoopbackHttpServer: a tiny HTTP/1.0 server on 127.0.0.1 (a free port) for tests of code that
// fetches over HTTP. Every request gets the same status and body, after an optional delay that
// can differ per request (in arrival order).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string body, int status = 200, std::vector<int> delays_ms = {})
        : body_(std::move(body)), status_(status), delays_ms_(std::move(delays_ms)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname then reads back the chosen number,
        // which url() needs.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since serve() uses the listening socket at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        // The flag goes up first so that waiting handlers cut their delay short. The accepting
        // thread is joined before the handlers because it is the one that adds to their list.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (auto& t : handlers_) t.join();
    }

    std::string url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts connections as they are accepted, so one still waiting out its delay is included.
    int requests() const { return requests_.load(); }

private:
    void serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            const int n = requests_++;
            // Connections past the end of the list get no delay: with {200}, the first waits 200
            // ms and the second is answered at once.
            const int delay = n < int(delays_ms_.size()) ? delays_ms_[n] : 0;
            std::lock_guard<std::mutex> lock(mutex_);
            handlers_.emplace_back([this, c, delay] { answer(c, delay); });
        }
    }
    void answer(int c, int delay_ms) {
        std::string request;
        char buf[1024];
        // A request may arrive in pieces, so reading goes on until the blank line that ends the
        // headers. A closed or failed connection ends the loop too.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(c, buf, sizeof buf, 0);
            if (got <= 0) break;
            request.append(buf, size_t(got));
        }
        // Sleeping in 10 ms slices lets the destructor interrupt a long delay. Delays round up to
        // a full slice: 25 becomes 30.
        for (int waited = 0; waited < delay_ms && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string reply = "HTTP/1.0 " + std::to_string(status_) +
                                  " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body_.size()) + "\r\n\r\n" + body_;
        for (size_t sent = 0; sent < reply.size();) {
            // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(c);
    }

    std::string body_;
    int status_;
    std::vector<int> delays_ms_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
    std::thread thread_;
};
