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

TEST(TimeService, StopsAtOnceEvenRightAfterItStarted) {
    for (int i = 0; i < 20; ++i) {
        platform::TimeService service;
        ASSERT_TRUE(service.Start());
    }
}

}  // namespace
