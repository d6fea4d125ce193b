#pragma once

#include <string_view>

#include "dos/shell_string.h"

// A long host name as a DOS program that asks for long names sees it: the
// whole name in capitals, where a long-name path can carry it. False for a
// name that cannot be so: one with a blank, a control character, one of
//   \ / : * ? " < > |
// or a character code page 437 lacks (on a host whose names are not UTF-8,
// any byte from 0x80 up), and one that ends with a dot, which DOS would
// take off. A name alike but for case with another of its directory is the
// caller's to refuse: that takes the directory.
// shown, where given, gets the name: a lookup only asks whether it can be.
bool LongNameShown(std::string_view hostName, bool utf8, ShellString* shown = nullptr);
