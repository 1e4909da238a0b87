#include "platform/TimeService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/DeviceClock.h"
#include "engine/WebRequest.h"

namespace {

using namespace std::chrono;

std::shared_ptr<engine::WebRequest> Ask(const std::string& url) {
    auto request = engine::WebRequest::Get(url);
    request->timeout = 5;
    request->SendWebRequest();
    EXPECT_TRUE(request->WaitForCompletion(10)) << url;
    return request;
}

TEST(TimeService, AnswersTheTrueUnixSecondsOnTheLoopbackAndNothingElse) {
    const engine::DeviceClock::TimePoint now{seconds(1767225600) + milliseconds(700)};
    engine::DeviceClock::SetForTests(now);
    engine::DeviceClock::PassTime(hours(8));
    engine::DeviceClock::MoveDeviceClock(-hours(24));  // a wrong date on the device does not reach it
    platform::TimeService service;
    std::string why;
    ASSERT_TRUE(service.Start(0, &why)) << why;
    ASSERT_GT(service.port(), 0);
    EXPECT_EQ(service.url(), "http://127.0.0.1:" + std::to_string(service.port()));

    const auto answer = Ask(service.url() + "/timestamp.php");
    EXPECT_FALSE(answer->isNetworkError() || answer->isHttpError()) << answer->error();
    EXPECT_EQ(answer->text(), std::to_string(1767225600 + 8 * 3600)) << "whole seconds, digits only";
    const auto other = Ask(service.url() + "/iseu.php");
    EXPECT_EQ(other->responseCode(), 404);
    engine::DeviceClock::UseSystemClock();
}

TEST(TimeService, APortInUseIsAFailureWithWhyAndAStoppedServiceAnswersNoMore) {
    // Someone else holds a port on the loopback.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int taken = ntohs(address.sin_port);

    platform::TimeService blocked;
    std::string why;
    EXPECT_FALSE(blocked.Start(taken, &why));
    EXPECT_NE(why.find(std::to_string(taken)), std::string::npos) << why;
    EXPECT_FALSE(blocked.running());
    EXPECT_EQ(blocked.url(), "");
    close(holder);

    platform::TimeService service;
    ASSERT_TRUE(service.Start(0, &why)) << why;
    const std::string url = service.url() + "/timestamp.php";
    EXPECT_FALSE(Ask(url)->isNetworkError());
    service.Stop();
    EXPECT_FALSE(service.running());
    EXPECT_TRUE(Ask(url)->isNetworkError()) << "nothing listens any more";
    service.Stop();  // twice is harmless
}

// A client of our own on a plain socket, so the test sees what goes over the connection itself.
class RawClient {
  public:
    explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        // A bound on a read, so a fault ends the test instead of hanging it; no answer needs it.
        timeval limit{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    void Send(const std::string& text) const {
        ASSERT_EQ(send(fd_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    // Reads until the text holds `answers` whole answers or the server closes; the text read and whether the
    // server closed.
    std::pair<std::string, bool> Read(int answers) const {
        std::string text;
        char buffer[1024];
        while (true) {
            int whole = 0;
            for (std::size_t at = text.find("\r\n\r\n"); at != std::string::npos;
                 at = text.find("\r\n\r\n", at + 4)) {
                const std::size_t length = text.rfind("Content-Length: ", at);
                const std::size_t body = std::stoul(text.substr(length + 16));
                if (text.size() >= at + 4 + body) ++whole;
            }
            if (whole >= answers && answers > 0) return {text, false};
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) return {text, got == 0};
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

  private:
    int fd_;
    bool connected_ = false;
};

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The game asks once a second on one kept connection: every request on it is answered in turn, and only a
// client that asks to close (or sends what is no time request) has its connection closed.
TEST(TimeService, KeepsAConnectionOpenAcrossRequestsAndClosesItWhenAsked) {
    engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{seconds(1767225600)});
    platform::TimeService service;
    std::string why;
    ASSERT_TRUE(service.Start(0, &why)) << why;
    const std::string ask = "GET /timestamp.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    {
        RawClient client(service.port());
        ASSERT_TRUE(client.connected());
        client.Send(ask);
        const auto [first, closedFirst] = client.Read(1);
        EXPECT_FALSE(closedFirst);
        EXPECT_EQ(first.substr(0, 15), "HTTP/1.1 200 OK") << first;
        EXPECT_NE(first.find("\r\n\r\n1767225600"), std::string::npos) << first;
        // Three more on the same connection, sent together before reading, the last one split in two.
        client.Send(ask + "GET /other HTTP/1.1\r\n\r\n" + ask.substr(0, 10));
        client.Send(ask.substr(10));
        const auto [next, closedNext] = client.Read(3);
        EXPECT_FALSE(closedNext);
        EXPECT_EQ(Count(next, "HTTP/1.1 200 OK"), 2) << next;
        EXPECT_EQ(Count(next, "HTTP/1.1 404"), 1) << next;
        client.Send("GET /timestamp.php HTTP/1.1\r\nconnection: Close\r\n\r\n");
        const auto [last, closedLast] = client.Read(0);
        EXPECT_TRUE(closedLast) << last;
        EXPECT_EQ(Count(last, "HTTP/1.1 200 OK"), 1) << last;
    }
    const struct {
        const char* what;
        std::string request;
        const char* status;  // nullptr: closed unanswered
    } closing[] = {
        {"HTTP/1.0", "GET /timestamp.php HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK"},
        {"a request with a body", "GET /timestamp.php HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
         "HTTP/1.1 200 OK"},
        {"another method", "POST /timestamp.php HTTP/1.1\r\n\r\n", "HTTP/1.1 405"},
        {"no HTTP at all", "hello\r\n\r\n", nullptr},
        {"a head without end", "GET /" + std::string(20000, 'a'), nullptr},
    };
    for (const auto& c : closing) {
        RawClient client(service.port());
        ASSERT_TRUE(client.connected()) << c.what;
        client.Send(c.request);
        const auto [text, closed] = client.Read(0);
        EXPECT_TRUE(closed) << c.what;
        if (c.status)
            EXPECT_EQ(text.substr(0, std::string(c.status).size()), c.status) << c.what << ": " << text;
        else
            EXPECT_EQ(text, "") << c.what;
    }
    // A kept connection does not hold up stopping, and a stopped service answers no more.
    RawClient idle(service.port());
    ASSERT_TRUE(idle.connected());
    idle.Send(ask);
    EXPECT_FALSE(idle.Read(1).second);
    service.Stop();
    EXPECT_TRUE(idle.Read(0).second) << "the kept connection is closed";
    engine::DeviceClock::UseSystemClock();
}

TEST(TimeService, StopsAtOnceEvenRightAfterItStarted) {
    for (int i = 0; i < 20; ++i) {
        platform::TimeService service;
        ASSERT_TRUE(service.Start());
    }
}

}  // namespace
