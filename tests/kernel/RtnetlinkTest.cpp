#include <gmock/gmock.h>
#include <sys/socket.h>

#include <cstring>

#include "kernel/Rtnetlink.h"
#include "netlink/Request.h"
#include "netlink/Socket.h"

namespace {

constexpr uint32_t ours = 7;

std::string message(uint16_t type, uint32_t sequence, int32_t code = 0, size_t size = 36) {
  const struct {
    nlmsghdr header;
    nlmsgerr error;
  } whole{{static_cast<uint32_t>(size), type, NLM_F_MULTI, sequence, 0}, {code, {}}};
  std::string bytes(reinterpret_cast<const char*>(&whole), sizeof whole);
  bytes.resize(std::clamp(size, sizeof(nlmsghdr), sizeof whole));
  return bytes;
}

TEST(Rtnetlink, ReadsAnAnswerOrSaysWhatIsWrongWithIt) {
  const std::string late = message(NLMSG_ERROR, ours - 1, -EEXIST);
  const struct {
    std::string bytes;
    bool truncated;
    const char* text;
    int error;
  } cases[] = {
      {late + message(RTM_NEWLINK, ours) + message(NLMSG_ERROR, ours), false, "Success", 0},
      {message(NLMSG_ERROR, ours, -ENODEV), false, "RTNETLINK answer: No such device", ENODEV},
      {message(NLMSG_DONE, ours, -EINVAL, 20), false, "RTNETLINK answer: Invalid argument", EINVAL},
      {message(NLMSG_ERROR, ours, -EEXIST, 35), false, "NLMSG_ERROR truncated", EPROTO},
      {message(NLMSG_ERROR, ours, 0, 15), false, "Malformed message: len=15", EPROTO},
      {message(NLMSG_ERROR, ours, 0, 0xffffffff), false, "Malformed message: len=4294967295", EPROTO},
      {message(NLMSG_ERROR, ours, 0, 37), true, "Truncated message", EPROTO},
      {late + "abc", false, "Remnant of size 3", EPROTO},
      {late + "abc", true, "", 0},
      {late + message(RTM_NEWLINK, ours, 0, 17), false, "", 0},  // Its padding is missing.
  };
  for (const auto& each : cases) {
    const auto answer = Netlink::readAnswer({std::as_bytes(std::span(each.bytes)), each.truncated}, ours,
                                            [](const Netlink::Message&) {});
    std::string text;
    if (answer) answer->appendTo(text);
    EXPECT_EQ(text, each.text);
    EXPECT_EQ(answer ? answer->error() : 0, each.error) << each.text;
  }
}

TEST(Rtnetlink, TellsTheEndOfADeviceFromThatOfABridgePort) {
  for (const uint8_t family : {AF_UNSPEC, AF_BRIDGE}) {
    Netlink::LinkRequest event(RTM_DELLINK, 0);
    event.link = {.ifi_family = family, .ifi_index = 2};
    event.addName("et1");
    const auto bytes = std::as_bytes(std::span(&event, 1)).first(event.header.nlmsg_len);
    EXPECT_EQ(Netlink::readLink({event.header, bytes.subspan(sizeof event.header)}).has_value(),
              family == AF_UNSPEC);
  }
}

TEST(Rtnetlink, BelievesOnlyTheKernel) {
  const Vek::FileDescriptor socket(Orvo::createNetlinkSocket());
  Netlink::LinkRequest request(RTM_SETLINK, 0);
  request.addName("lo");
  ASSERT_EQ(Orvo::netlinkReq(socket.get(), &request.header), 0);

  sockaddr_nl port{};
  socklen_t length = sizeof port;
  ASSERT_EQ(getsockname(socket.get(), reinterpret_cast<sockaddr*>(&port), &length), 0);
  const Vek::FileDescriptor forger(Orvo::createNetlinkSocket());
  for (const std::string& forged :
       {message(NLMSG_ERROR, request.header.nlmsg_seq + 1, -EEXIST), std::string("x")}) {
    ASSERT_GT(
        sendto(forger.get(), forged.data(), forged.size(), 0, reinterpret_cast<sockaddr*>(&port), length), 0);
  }
  EXPECT_EQ(Orvo::netlinkReq(socket.get(), &request.header), 0);
}

TEST(Rtnetlink, NeverLeavesAnEarlierErrno) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
  const Vek::FileDescriptor near(pair[0]);
  const Vek::FileDescriptor far(pair[1]);
  Netlink::LinkRequest request(RTM_NEWLINK, 0);

  // First a sender without a netlink address, then the end of the file.
  ASSERT_EQ(write(far.get(), "x", 1), 1);
  ASSERT_EQ(shutdown(far.get(), SHUT_WR), 0);
  for (int reply = 0; reply < 2; ++reply) {
    errno = EEXIST;
    EXPECT_EQ(Orvo::netlinkReq(near.get(), &request.header), -1);
    EXPECT_EQ(errno, EPROTO);
  }
}

TEST(Rtnetlink, AppendsAnAttributeOnlyIfItFits) {
  Netlink::LinkRequest request(RTM_NEWLINK, 0);
  request.header.nlmsg_len = 30;
  EXPECT_EQ(Orvo::addAttr(&request.header, 39, IFLA_MTU, "abcd", 4), -1);
  EXPECT_EQ(request.header.nlmsg_len, 30U);
  EXPECT_EQ(Orvo::addAttr(&request.header, 40, IFLA_MTU, "abcd", 4), 0);
  EXPECT_EQ(request.header.nlmsg_len, 40U);
  EXPECT_EQ(std::memcmp(request.attributes.data(), "\010\0\004\0abcd", 8), 0);
}

}  // namespace
