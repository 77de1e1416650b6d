// The least that a cold start can cost: it stores the membership records of trunk ports in std::maps and
// writes their attribute-log lines to a file, and decides nothing.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Record {
  bool tagged = false;
  bool untaggedNonNative = false;
  uint32_t direction = 0;
};

constexpr int nativeVlan = 1;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bench-floor VLANS PORTS LOG_FILE\n", stderr);
    return 2;
  }
  const int vlanCount = std::stoi(argv[1]);
  std::vector<std::string> ports(std::stoi(argv[2]));
  for (size_t port = 0; port < ports.size(); ++port) ports[port] = "Ethernet" + std::to_string(port + 1);

  std::vector<char> buffer(1 << 16);
  std::ofstream log;
  log.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  log.open(argv[3]);

  std::map<int, std::map<uint32_t, Record>> vlans;
  std::string line;
  for (int vlan = 1; vlan <= vlanCount; ++vlan) {
    for (uint32_t port = 0; port < ports.size(); ++port) {
      const Record& record = vlans[vlan][port] = {.tagged = vlan != nativeVlan};
      line.assign(R"({"bridging/config":{"vlanConfig":{")").append(std::to_string(vlan));
      line.append(R"(":{"intf":{")").append(ports[port]);
      line.append(R"(":{"tagged":)").append(record.tagged ? "true" : "false");
      line.append(R"(,"untaggedNonNative":false,"direction":"both"}}}}}})").append("\n");
      log << line;
    }
  }
  return log.flush() ? 0 : 1;
}
