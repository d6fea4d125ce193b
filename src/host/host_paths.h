#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host_drives.h"

// HostDrives::HostWord and HostDrives::DosPathOf, host paths in DOS form and
// DOS words in host form, are defined in host_paths.cpp beside this.

// The host PATH in DOS form: each element on a drive as its DOS path, joined
// with ";", then bridgesDir (a host directory, or "") unless PATH holds it.
// At most 255 characters of whole directories: when all would not fit, the
// directories without a .COM, .EXE or .BAT name go first, then whatever
// still does not fit at the end; bridgesDir is never left out.
// Elements whose DOS form would pass 255 characters are left out, never
// cut, and named in tooLong where given.
std::string DosPathList(HostDrives& drives, std::string_view hostPath, const std::string& bridgesDir,
                        std::vector<std::string>* tooLong = nullptr);
