#include "netlink/Request.h"

#include <cstring>
#include <string>

#include "vek/Assert.h"

namespace Netlink {

bool appendAttribute(nlmsghdr& message, size_t capacity, uint16_t type, const void* data, size_t size) {
  const size_t start = NLMSG_ALIGN(message.nlmsg_len);
  if (size > UINT16_MAX - sizeof(rtattr) || start + RTA_SPACE(size) > capacity) return false;

  std::byte* const place = reinterpret_cast<std::byte*>(&message) + start;
  const rtattr attribute{.rta_len = static_cast<uint16_t>(RTA_LENGTH(size)), .rta_type = type};
  std::memcpy(place, &attribute, sizeof attribute);
  if (size != 0) std::memcpy(place + sizeof attribute, data, size);
  message.nlmsg_len = static_cast<uint32_t>(start + RTA_SPACE(size));
  return true;
}

LinkRequest::LinkRequest(uint16_t type, uint16_t flags) {
  header.nlmsg_len = NLMSG_LENGTH(sizeof link);
  header.nlmsg_type = type;
  header.nlmsg_flags = NLM_F_REQUEST | flags;
}

void LinkRequest::add(uint16_t type, const void* data, size_t size) {
  const bool fits = appendAttribute(header, sizeof *this, type, data, size);
  VEK_ASSERT(fits);
}

void LinkRequest::addName(std::string_view name) {
  add(IFLA_IFNAME, std::string(name).c_str(), name.size() + 1);
}

size_t LinkRequest::beginNested(uint16_t type) {
  const size_t start = header.nlmsg_len;
  add(type, nullptr, 0);
  return start;
}

void LinkRequest::endNested(size_t start) {
  const auto length = static_cast<uint16_t>(header.nlmsg_len - start);
  std::memcpy(&attributes[start - offsetof(LinkRequest, attributes)], &length, sizeof length);
}

}  // namespace Netlink
