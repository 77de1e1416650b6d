// Any bytes as a datagram from the kernel.

#include "lanx/Devices.h"
#include "netlink/Reply.h"
#include "vek/Assert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A view of the fuzzer's buffer, not a copy, so payload pointers can be compared with its end.
  const Netlink::Bytes bytes = std::as_bytes(std::span(data, size));
  const auto check = [bytes](const Netlink::Message& message) {
    VEK_ASSERT(message.payload.data() + message.payload.size() <= bytes.data() + bytes.size());
    const auto link = readLink(message);
    VEK_ASSERT(!link || (link->ifindex > 0 && !link->name.empty() && Lanx::fitsDeviceName(link->name)));
  };

  // The same bytes run with and without the truncation mark, as both paths must cope with them.
  for (const bool truncated : {false, true}) {
    Netlink::readMessages({bytes, truncated}, check);
    if (const auto answer = Netlink::readAnswer({bytes, truncated}, /*sequence=*/0, check)) {
      std::string text;
      // The text is dropped; building it is the exercise.
      answer->appendTo(text);
      VEK_ASSERT(static_cast<bool>(*answer) == (answer->error() == 0));
    }
  }
  return 0;
}
