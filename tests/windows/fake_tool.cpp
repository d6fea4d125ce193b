// Stands in for an editor, compiler or engine in the Windows tests: adds its
// name, working directory and arguments (as the C runtime splits them) to
// %FAKE_LOG%, says so on its output and exits with %FAKE_STATUS%.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t module[MAX_PATH], cwd[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  GetCurrentDirectoryW(MAX_PATH, cwd);
  std::wstring name = module;
  name = name.substr(name.find_last_of(L'\\') + 1);
  std::string record = "prog=" + Utf8(name) + "\ncwd=" + Utf8(cwd) + "\n";
  for (int i = 1; i < argc; i++) record += "arg=" + Utf8(argv[i]) + "\n";
  if (const wchar_t* log = _wgetenv(L"FAKE_LOG")) {
    if (FILE* file = _wfopen(log, L"ab")) {
      std::fwrite(record.data(), 1, record.size(), file);
      std::fclose(file);
    }
  }
  std::printf("fake ran\n");
  // As a compiler: says %FAKE_SAY% ("\n" a line end), writes %FAKE_WRITE%.
  if (const wchar_t* say = _wgetenv(L"FAKE_SAY")) {
    std::string text = Utf8(say), lines;
    for (std::size_t i = 0; i < text.size(); i++) {
      bool end = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
      lines += end ? '\n' : text[i];
      i += end;
    }
    std::printf("%s\n", lines.c_str());
  }
  if (const wchar_t* output = _wgetenv(L"FAKE_WRITE")) {
    if (FILE* file = _wfopen(output, L"wb")) {
      std::fputs("progs\n", file);
      std::fclose(file);
    }
  }
  std::fflush(stdout);
  // Crash codes such as 0xC0000005 are above what an int holds.
  const wchar_t* status = _wgetenv(L"FAKE_STATUS");
  return status ? static_cast<int>(std::wcstoul(status, nullptr, 0)) : 0;
}
