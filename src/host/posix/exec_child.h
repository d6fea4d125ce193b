#pragma once

namespace os {

// In a child of fork: the signals the shell or its console changed back to
// their defaults, then exec; on failure errno goes down reportFd and the
// child ends with 127.
[[noreturn]] void ExecChild(const char* path, char* const* argv, int reportFd);

// In the parent: what the child's ExecChild sent, read and closed. True,
// with errno's value in error, where exec failed; the pipe closes without
// a word when it succeeded.
bool ExecFailed(int reportFd, int& error);

}  // namespace os
