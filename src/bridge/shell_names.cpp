#include "bridge/shell_names.h"

#include <optional>

#include "host/os_bridge.h"

std::string AsShellNames(HostDos& dos, const std::string& hostPath) {
  std::optional<std::string> named = dos.Mapped() ? dos.DosPathOf(os::ResolvedPath(hostPath)) : std::nullopt;
  return named ? *named : hostPath;
}
