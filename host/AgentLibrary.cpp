#include "host/AgentLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include "host/Refusal.h"

namespace Host {
namespace {

// Found through the program's run path.
constexpr const char* ownLibrary = "liborvo.so";

// Orvo::agentFactory(Vek::Name). Its result points at an agent, which starts with its only base.
constexpr const char* factorySymbol =
    "_ZN4Orvo12agentFactoryENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";
using Factory = Vek::Ptr<AgentBase::CAgent> (*)(Vek::Name);

// The loader would not look for a bare name in the current folder.
std::string loaderName(const std::string& library) {
  const bool isHere = library.find('/') == std::string::npos && access(library.c_str(), F_OK) == 0;
  return isHere ? "./" + library : library;
}

}  // namespace

Vek::Ptr<AgentBase::CAgent> loadAgent(const std::optional<std::string>& library, const Vek::Name& name) {
  const std::string file = library ? loaderName(*library) : ownLibrary;
  void* const handle = dlopen(file.c_str(), RTLD_NOW);
  if (!handle) throw Refusal("cannot load the agent", dlerror());
  const auto factory = reinterpret_cast<Factory>(dlsym(handle, factorySymbol));
  if (!factory) throw Refusal(file, "not an agent: it has no Orvo::agentFactory");
  return factory(name);
}

}  // namespace Host
