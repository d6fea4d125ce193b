#include "bridge/no_master.h"

std::vector<std::string> NoMasterWords(const std::string& engineStem) {
  if (engineStem.starts_with("darkplaces") || engineStem.starts_with("fteqw")) return {"+set", "sv_public", "0"};
  // A command, run after server.cfg: no heartbeat reaches the masters it set.
  if (engineStem == "mvdsv") return {"+setmaster", "none"};
  return {};
}
