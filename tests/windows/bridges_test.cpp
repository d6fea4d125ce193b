// The Windows bridges (build-windows/tools/) pick the right program, hand it
// each argument as one word, and say what is missing when there is nothing to
// start. The programs they start are copies of fake_tool.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/windows/command_line.h"
#include "windows/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// status stays 0 when the program could not be started, so 0 alone does not prove a start: Run
// reports that failure itself, and record shows whether a fake ran.
struct Result {
  DWORD status = 0;
  std::string output;               // the bridge's stdout and stderr together
  std::vector<std::string> record;  // what the started program wrote: prog=, cwd=, arg=
};

using Env = std::map<std::wstring, std::wstring>;

class Bridges : public ::testing::Test {
 protected:
  void SetUp() override { root_ = FreshTestDir("talmex-bridges-"); }
  void TearDown() override { RemoveTestDir(root_); }

  // Creates missing parents too and accepts a directory that is already there, so a loop over
  // cases can ask for the same one again.
  fs::path Dir(const std::string& name) {
    fs::path dir = root_ / name;
    fs::create_directories(dir);
    return dir;
  }
  // A fake program, or a copy of a bridge, under the given name.
  fs::path Fake(const fs::path& file) { return CopyTo(BuildDir() / "test-programs" / "fake_tool.exe", file); }
  // The name of the copy matters as much as its content, because a bridge chooses its task by the
  // name it was started under.
  fs::path Bridge(const std::string& name, const fs::path& file) { return CopyTo(BuildDir() / "tools" / name, file); }

  // Runs the program in cwd with stdin from NUL; only the variables in env
  // (PATH gets the system directory after its own).
  Result Run(const fs::path& program, const std::vector<std::wstring>& arguments, const fs::path& cwd, Env env) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    env[L"PATH"] = env[L"PATH"].empty() ? system : env[L"PATH"] + L";" + system;
    env[L"FAKE_LOG"] = (root_ / "log").wstring();
    for (const wchar_t* name : {L"PATH", L"VISUAL", L"EDITOR", L"TALMEX_QCC", L"TALMEX_ENGINE", L"FAKE_LOG", L"FAKE_STATUS",
                                L"FAKE_SAY", L"FAKE_WRITE", L"TALMEX_EDIT_LINE", L"TALMEX_DRIVES"})
      SetEnvironmentVariableW(name, env.count(name) ? env[name].c_str() : nullptr);
    fs::remove(root_ / "log");

    std::wstring line;
    AppendWindowsArgument(line, program.wstring());
    for (const std::wstring& argument : arguments) AppendWindowsArgument(line, argument);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    Result result;
    BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                                  &startup, &process);
    CloseHandle(writeEnd);
    CloseHandle(nul);
    EXPECT_TRUE(started) << "could not start " << program.string() << ": error " << GetLastError();
    if (started) {
      char buffer[4096];
      DWORD n;
      while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) result.output.append(buffer, n);
      if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 124);
        ADD_FAILURE() << program.string() << " did not end";
      }
      GetExitCodeProcess(process.hProcess, &result.status);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    std::ifstream log(root_ / "log");
    for (std::string entry; std::getline(log, entry);) result.record.push_back(entry);
    return result;
  }

  // A Quake directory "my quake" with the game bridge and id1\pak1.pak, made
  // anew with PATH's directory "path": each entry a fake program, "beside/"
  // in the Quake directory or "path/" there, "bridge:" before its name for a
  // copy of a bridge.
  fs::path QuakeWith(const std::vector<std::string>& files) {
    fs::remove_all(root_ / "my quake");
    fs::remove_all(root_ / "path");
    fs::path quake = Dir("my quake");
    Bridge("QUAKE.EXE", quake / "QUAKE.EXE");
    std::ofstream(Dir("my quake/id1") / "pak1.pak").put('\n');
    for (const std::string& entry : files) {
      fs::path dir = entry.rfind("beside/", 0) == 0 ? quake : Dir("path");
      std::string name = entry.substr(entry.find('/') + 1);
      if (name.rfind("bridge:", 0) == 0)
        Bridge("QUAKE.EXE", dir / name.substr(7));
      else
        Fake(dir / name);
    }
    return quake;
  }

  fs::path root_;

 private:
  // The target's directory is made on demand and an earlier copy is replaced, because loops over
  // cases put the same bridge in place again. A missing source throws and so fails the test.
  static fs::path CopyTo(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
};

// The last line gets its line end too, hence the "\n" that closes the expected texts.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The record without its cwd= line, which is checked on its own.
std::string Started(const Result& result, const fs::path& cwd) {
  std::vector<std::string> rest;
  for (const std::string& line : result.record) {
    // rfind at position 0 tests for a prefix. The directories themselves are compared, so another
    // spelling of the same one, such as a short name, still matches. An argument beginning with
    // cwd= is recorded as arg=cwd= and stays in rest.
    if (line.rfind("cwd=", 0) == 0) {
      std::error_code error;
      EXPECT_TRUE(fs::equivalent(fs::u8path(line.substr(4)), cwd, error)) << line << " is not " << cwd.string();
    } else {
      rest.push_back(line);
    }
  }
  return Lines(rest);
}

std::wstring Wide(const fs::path& path) { return path.wstring(); }

}  // namespace

TEST_F(Bridges, CompilerIsTheFirstOfItsNamesBesideThePatchOrOnPathNeverABridge) {
  struct Case {
    std::vector<std::string> files;  // dir/name; "bridge:" makes a copy of QCCDOS.EXE
    std::string expected;
  } cases[] = {
      {{"a/gmqcc.exe", "b/fteqcc.exe", "b/fteqcc64.exe"}, "prog=fteqcc64.exe"},
      {{"a/gmqcc.exe", "b/fteqcc.exe"}, "prog=fteqcc.exe"},
      {{"b/gmqcc.exe"}, "prog=gmqcc.exe"},
      // Beside the bridge, or a bridge itself: either would only start a bridge again.
      {{"bin/fteqcc64.exe", "bridge:a/fteqcc.exe", "b/gmqcc.exe"}, "prog=gmqcc.exe"},
      // Where users put it: the patch folder, and beside QUAKE.EXE, before PATH.
      {{"quake/my patch/fteqcc.exe", "b/gmqcc.exe"}, "prog=fteqcc.exe"},
      {{"quake/QUAKE.EXE", "quake/fteqcc.exe", "b/gmqcc.exe"}, "prog=fteqcc.exe"},
      {{"quake/fteqcc.exe", "b/gmqcc.exe"}, "prog=gmqcc.exe"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "a");
    fs::remove_all(root_ / "b");
    fs::remove_all(root_ / "bin");
    fs::remove_all(root_ / "quake");
    fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
    for (std::string file : c.files) {
      bool isBridge = file.rfind("bridge:", 0) == 0;
      if (isBridge) file = file.substr(7);
      isBridge ? Bridge("QCCDOS.EXE", root_ / file) : Fake(root_ / file);
    }
    fs::path patch = Dir("quake/my patch");
    Result result = Run(bridge, {}, patch, {{L"PATH", Wide(root_ / "bin") + L";" + Wide(root_ / "a") + L";" + Wide(root_ / "b")}});
    EXPECT_EQ(result.status, 0u) << result.output;
    EXPECT_EQ(Started(result, patch), c.expected + "\n") << Lines(c.files);
    EXPECT_NE(result.output.find("fake ran"), std::string::npos) << "the compiler's output is lost: " << result.output;
  }
}

TEST_F(Bridges, CompilerGetsItsArgumentsAndGivesBackItsStatus) {
  Fake(root_ / "qcc" / "fteqcc64.exe");
  fs::path patch = Dir("patch");
  Result result = Run(Bridge("QCCDOS.EXE", root_ / "bin" / "qccdos.exe"),
                      {L"-srcfile", L"my progs.src", L"say \"hi\"", L"end\\", L""}, patch,
                      {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_STATUS", L"3"}});
  EXPECT_EQ(result.status, 3u);
  EXPECT_EQ(Started(result, patch), "prog=fteqcc64.exe\narg=-srcfile\narg=my progs.src\narg=say \"hi\"\narg=end\\\narg=\n");
  // No console: no wait, and the failure said on the pipe too.
  EXPECT_EQ(result.output, "fake ran\r\nqccdos.exe: fteqcc64.exe failed (exit status 3).\r\n");
}

// TALMEX_QCC may be a full path, here with blanks, or a bare name looked up on PATH. fteqcc64.exe,
// first in the usual search, is on PATH as well and must lose in both cases.
TEST_F(Bridges, TalmexQccNamesTheCompiler) {
  Fake(root_ / "path" / "fteqcc64.exe");
  fs::path chosen = Fake(root_ / "my tools" / "custom qcc.exe");
  Fake(root_ / "path" / "named.exe");
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  fs::path patch = Dir("patch");
  struct Case {
    std::wstring value;
    std::string expected;
  } cases[] = {{Wide(chosen), "prog=custom qcc.exe\n"}, {L"named.exe", "prog=named.exe\n"}};
  for (const Case& c : cases) {
    Result result = Run(bridge, {}, patch, {{L"PATH", Wide(root_ / "path")}, {L"TALMEX_QCC", c.value}});
    EXPECT_EQ(result.status, 0u) << result.output;
    EXPECT_EQ(Started(result, patch), c.expected);
  }
}

TEST_F(Bridges, NothingToStartIsSaidAndFails) {
  fs::path bridges = root_ / "bin";
  struct Case {
    std::string bridge;
    Env env;
    std::string message;
  } cases[] = {
      {"QCCDOS.EXE", {}, "QCCDOS.EXE: no QuakeC compiler found (looked for fteqcc64.exe, fteqcc.exe, gmqcc.exe);"},
      {"QCCDOS.EXE", {{L"TALMEX_QCC", L"C:\\missing\\qcc.exe"}},
       "QCCDOS.EXE: TALMEX_QCC names C:\\missing\\qcc.exe, which is not a compiler that can be run\r\n"},
      {"QUAKE.EXE", {}, "QUAKE.EXE: no Quake engine found (looked for quakespasm.exe, ironwail.exe, vkquake.exe, "
                        "fteqw64.exe, darkplaces.exe, darkplaces-sdl.exe, darkplaces-dedicated.exe); put darkplaces.exe "
                        "beside QUAKE.EXE or on PATH, or name the engine in TALMEX_ENGINE\r\n"},
      {"QUAKE.EXE", {{L"TALMEX_ENGINE", L"missing.exe"}}, "QUAKE.EXE: TALMEX_ENGINE names missing.exe, which is not an engine that can be run\r\n"},
      {"EDIT.COM", {{L"VISUAL", L"missing-editor.exe"}}, "EDIT.COM: could not start the editor \"missing-editor.exe\".\r\n"},
      {"OTHER.EXE", {}, "OTHER.EXE: a Zorvane bridge acts by its name: EDIT.COM, QCCDOS.EXE or QUAKE.EXE"},
  };
  for (const Case& c : cases) {
    fs::path bridge = Bridge(c.bridge == "OTHER.EXE" ? "EDIT.COM" : c.bridge, bridges / c.bridge);
    Result result = Run(bridge, {L"a.qc"}, root_, c.env);
    EXPECT_EQ(result.status, 127u) << c.bridge << ": " << result.output;
    EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << result.output;
    EXPECT_EQ(result.output.find("Press Enter"), std::string::npos) << "waited without a console: " << result.output;
    EXPECT_TRUE(result.record.empty()) << Lines(result.record);
  }
}

TEST_F(Bridges, EditorGetsEachFileAsOneNameNeverAnOption) {
  fs::path visual = Fake(root_ / "my tools" / "visual.exe");
  fs::path editor = Fake(root_ / "tools" / "editor.exe");
  fs::path patch = Dir("patch");
  // This file must exist before the run: it makes OLD.QC keep its spelling, while the missing
  // NEW.QC becomes NEW.qc.
  std::ofstream(patch / "OLD.QC").put('\n');
  fs::path bridge = Bridge("EDIT.COM", root_ / "bin" / "EDIT.COM");

  Result result = Run(bridge, {L"weapons.qc", L"my file.qc", L"-rf.qc", L"+10", L"NEW.QC", L"OLD.QC", L"/sub/x.qc"},
                      patch, {{L"VISUAL", Wide(visual)}, {L"EDITOR", Wide(editor)}});
  EXPECT_EQ(result.status, 0u) << result.output;
  // A new NAME.QC becomes NAME.qc, as PROGS.SRC lists it; an existing file keeps its name.
  EXPECT_EQ(Started(result, patch),
            "prog=visual.exe\narg=weapons.qc\narg=my file.qc\narg=.\\-rf.qc\narg=.\\+10\narg=NEW.qc\narg=OLD.QC\n"
            "arg=\\sub\\x.qc\n");

  // Run removes the variables a case leaves out, so the first case has no VISUAL and falls back on
  // EDITOR. In the second, the quotes keep the blank of "my tools" inside the program's path.
  struct Case {
    Env env;
    std::string expected;
  } cases[] = {
      {{{L"EDITOR", Wide(editor)}}, "prog=editor.exe\narg=a.qc\n"},
      // A value that names no file is a command line, options and all.
      {{{L"VISUAL", L"\"" + Wide(visual) + L"\" --wait"}}, "prog=visual.exe\narg=--wait\narg=a.qc\n"},
  };
  for (const Case& c : cases) {
    result = Run(bridge, {L"a.qc"}, patch, c.env);
    EXPECT_EQ(result.status, 0u) << result.output;
    EXPECT_EQ(Started(result, patch), c.expected);
  }
}

TEST_F(Bridges, ABatchFileGetsNoNameThatCmdWouldReadAsACommand) {
  fs::path fake = Fake(root_ / "tools" / "batched.exe");
  fs::path batch = root_ / "tools" / "edit.bat";
  // %* hands on the batch file's arguments, so the fake records what is left of them after cmd has
  // read the line. Binary mode keeps \r\n as written.
  std::ofstream(batch, std::ios::binary) << "@\"" << fake.string() << "\" %*\r\n";
  fs::path patch = Dir("patch");
  fs::path bridge = Bridge("EDIT.COM", root_ / "bin" / "EDIT.COM");

  Result result = Run(bridge, {L"weapons.qc", L"my file.qc"}, patch, {{L"EDITOR", Wide(batch)}});
  EXPECT_EQ(result.status, 0u) << result.output;
  EXPECT_EQ(Started(result, patch), "prog=batched.exe\narg=weapons.qc\narg=my file.qc\n");

  // To cmd, & separates commands, %PATH% is replaced by the variable's value and parentheses group
  // commands. The bridge has to refuse such names before it starts anything, which the empty
  // record shows.
  for (const wchar_t* name : {L"A&CALC.QC", L"%PATH%.QC", L"A(1).QC"}) {
    result = Run(bridge, {name}, patch, {{L"EDITOR", Wide(batch)}});
    EXPECT_EQ(result.status, 127u) << result.output;
    EXPECT_NE(result.output.find("EDIT.COM: edit.bat is a batch file, and cmd would read"), std::string::npos)
        << result.output;
    EXPECT_TRUE(result.record.empty()) << Lines(result.record);
  }
}

// The words behind the others that keep darkplaces and FTE from a master
// server.
constexpr const char* kNoMaster = "arg=+set\narg=sv_public\narg=0\n";

TEST_F(Bridges, GameGetsItsBaseDirectoryAndAnEngineBesideOrOnPath) {
  struct Case {
    std::vector<std::string> files;  // "beside/" for the Quake directory, "path/" for PATH
    Env env;
    std::string engine, after;
  } cases[] = {
      {{"beside/ironwail.exe", "path/quakespasm.exe"}, {}, "quakespasm.exe", ""},
      {{"beside/ironwail.exe", "path/vkquake.exe"}, {}, "ironwail.exe", ""},
      {{"beside/bridge:quakespasm.exe", "path/darkplaces.exe"}, {}, "darkplaces.exe", kNoMaster},
      {{"path/quakespasm.exe", "path/my engine.exe"}, {{L"TALMEX_ENGINE", L"my engine.exe"}}, "my engine.exe", ""},
  };
  for (const Case& c : cases) {
    fs::path quake = QuakeWith(c.files);
    Env env = c.env;
    env[L"PATH"] = Wide(root_ / "path");
    env[L"FAKE_STATUS"] = L"2";
    Result result = Run(quake / "QUAKE.EXE", {L"-game", L"hello"}, quake, env);
    EXPECT_EQ(result.status, 2u) << result.output;
    EXPECT_EQ(Started(result, quake),
              "prog=" + c.engine + "\narg=-basedir\narg=" + quake.string() + "\narg=-game\narg=hello\n" + c.after)
        << Lines(c.files);
  }
}

// -quakeworld, the shell's word for a qwprogs.dat: a QuakeWorld server
// instead of the NetQuake engines, never given that word; TALMEX_ENGINE wins.
TEST_F(Bridges, QuakeWorldProgsStartAQuakeWorldServer) {
  struct Case {
    std::vector<std::string> files;  // "beside/" for the Quake directory, "path/" for PATH
    Env env;
    std::string engine;  // empty: nothing starts, and the bridge says what to install
    std::string after;
    char version = 0;  // the version in hello\qwprogs.dat's header; no file for 0
  } cases[] = {
      {{"path/quakespasm.exe", "path/mvdsv.exe"}, {}, "mvdsv.exe", "arg=+setmaster\narg=none\n"},
      {{"path/fteqw64.exe", "beside/fteqwsv64.exe"}, {}, "fteqwsv64.exe", kNoMaster},
      {{"path/darkplaces.exe", "path/fteqw.exe"}, {}, "fteqw.exe", kNoMaster},
      {{"path/mvdsv.exe", "path/my engine.exe"}, {{L"TALMEX_ENGINE", L"my engine.exe"}}, "my engine.exe", ""},
      {{"path/quakespasm.exe", "path/darkplaces.exe"}, {}, "", ""},
      // FTE's own format goes to FTE's servers only.
      {{"path/mvdsv.exe", "path/fteqw.exe"}, {}, "mvdsv.exe", "arg=+setmaster\narg=none\n", 6},
      {{"path/mvdsv.exe", "path/fteqw.exe"}, {}, "fteqw.exe", kNoMaster, 7},
      {{"path/mvdsv.exe", "path/qwsv.exe"}, {}, "", "", 7},
      {{"path/mvdsv.exe", "path/my engine.exe"}, {{L"TALMEX_ENGINE", L"my engine.exe"}}, "my engine.exe", "", 7},
  };
  for (const Case& c : cases) {
    fs::path quake = QuakeWith(c.files);
    if (c.version)
      std::ofstream(Dir("my quake/hello") / "qwprogs.dat", std::ios::binary)
          << c.version << std::string("\0\0\0\x32\x12\0\0", 7);
    Env env = c.env;
    env[L"PATH"] = Wide(root_ / "path");
    Result result = Run(quake / "QUAKE.EXE", {L"-game", L"hello", L"-quakeworld"}, quake, env);
    if (c.engine.empty() && c.version == 7) {
      EXPECT_EQ(result.status, 127u) << result.output;
      std::string said = "\\HELLO\\QWPROGS.DAT is in FTE's own format (version 7), which mvdsv.exe and qwsv.exe cannot load, "
                         "and no FTE server was found (looked for fteqwsv64.exe, fteqwsv.exe, fteqw64.exe, fteqw.exe); "
                         "put FTE's server, fteqwsv64.exe, beside QUAKE.EXE or on PATH, or name it in TALMEX_ENGINE\r\n";
      EXPECT_TRUE(result.output.starts_with("QUAKE.EXE: ") && result.output.ends_with(said)) << result.output;
      EXPECT_TRUE(result.record.empty()) << Lines(result.record);
      continue;
    }
    if (c.engine.empty()) {
      EXPECT_EQ(result.status, 127u) << result.output;
      EXPECT_EQ(result.output,
                "QUAKE.EXE: no QuakeWorld server found to load qwprogs.dat (looked for mvdsv.exe, qwsv.exe, "
                "fteqwsv64.exe, fteqwsv.exe, fteqw64.exe, fteqw.exe); put mvdsv.exe beside QUAKE.EXE or on PATH, or "
                "name the engine in TALMEX_ENGINE\r\n");
      EXPECT_TRUE(result.record.empty()) << Lines(result.record);
      continue;
    }
    EXPECT_EQ(result.status, 0u) << result.output;
    EXPECT_EQ(Started(result, quake),
              "prog=" + c.engine + "\narg=-basedir\narg=" + quake.string() + "\narg=-game\narg=hello\n" + c.after)
        << Lines(c.files);
  }
}

// After the game: a QuakeC error in the engine's output, said on a pipe with
// the file as the list in HELLO\SRC names it, its line where progs.lno is
// not older than progs.dat, and the function.
TEST_F(Bridges, GameSaysTheQuakeCErrorItsEngineReported) {
  struct Case {
    bool staleTable;
    std::string said;
  } cases[] = {
      {false, "QUAKE.EXE: QuakeC error in CRASH.QC line 16, in crash_nullcall: NULL function in server\r\n"},
      {true,
       "QUAKE.EXE: QuakeC error in CRASH.QC, in crash_nullcall: NULL function in server\r\n"
       "QUAKE.EXE: PROGS.LNO is older than PROGS.DAT: the line numbers may be stale, so E opens each function where "
       "it is defined.\r\n"},
  };
  for (const Case& c : cases) {
    fs::path quake = QuakeWith({"path/darkplaces.exe"});
    fs::path game = Dir("my quake/HELLO");
    std::ofstream(Dir("my quake/HELLO/SRC") / "PROGS.SRC") << "../progs.dat\r\ncrash.qc\r\n";
    std::ofstream(game / "SRC" / "crash.qc") << "void() crash_nullcall =\n{\n};\n";
    std::ofstream(game / "progs.dat") << "progs";
    std::ofstream(game / "progs.lno") << "lines";
    if (c.staleTable)
      fs::last_write_time(game / "progs.lno", fs::last_write_time(game / "progs.dat") - std::chrono::hours(1));
    Env env{{L"PATH", Wide(root_ / "path")},
            {L"FAKE_STATUS", L"1"},
            {L"FAKE_SAY", L"Host_Error: NULL function in server\\nQuakeC crash report for server:\\n"
                          L"    crash.qc:16 : crash_nullcall : statement 1\\n"
                          L"    world.qc:13 : StartFrame : statement 2"}};
    Result result = Run(quake / "QUAKE.EXE", {L"-game", L"hello"}, quake, env);
    EXPECT_EQ(result.status, 1u) << result.output;
    ASSERT_GE(result.output.size(), c.said.size()) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - c.said.size()), c.said) << result.output;
  }
}

TEST_F(Bridges, GamePassesOverEnginesThatRefuseAPatchWithoutTheRegisteredData) {
  struct Case {
    bool pak1;                       // id1\pak1.pak, the registered data, is there
    std::vector<std::string> files;  // engines on PATH
    std::vector<std::wstring> arguments;
    std::wstring chosen;             // TALMEX_ENGINE
    std::string engine;              // started, or empty for the refusal
  } cases[] = {
      {true, {"quakespasm.exe", "darkplaces.exe"}, {L"-game", L"hello"}, L"", "quakespasm.exe"},
      {false, {"quakespasm.exe", "darkplaces.exe"}, {L"-game", L"hello"}, L"", "darkplaces.exe"},
      {false, {"ironwail.exe", "vkquake.exe", "darkplaces-sdl.exe"}, {L"-game", L"hello"}, L"", "darkplaces-sdl.exe"},
      {false, {"vkquake.exe", "fteqw64.exe"}, {L"-game", L"hello"}, L"", "fteqw64.exe"},
      {false, {"quakespasm.exe", "darkplaces-dedicated.exe"}, {L"-game", L"hello"}, L"", "darkplaces-dedicated.exe"},
      {false, {"quakespasm.exe", "darkplaces.exe"}, {L"+map", L"e1m1"}, L"", "quakespasm.exe"},
      {false, {"quakespasm.exe", "darkplaces.exe"}, {L"-game", L"hello"}, L"quakespasm.exe", "quakespasm.exe"},
      {false, {"vkquake.exe", "ironwail.exe"}, {L"-game", L"hello"}, L"", ""},
  };
  // Each case in directories of its own: Wine may still hold a removed
  // directory's programs when the next case makes the same names again.
  int number = 0;
  for (const Case& c : cases) {
    std::string own = std::to_string(++number);
    fs::path quake = Dir("quake" + own);
    fs::path path = Dir("path" + own);
    fs::path id1 = quake / "id1";
    fs::create_directories(id1);
    std::ofstream(id1 / "pak0.pak").put('\n');
    if (c.pak1) std::ofstream(id1 / "pak1.pak").put('\n');
    fs::path bridge = Bridge("QUAKE.EXE", quake / "QUAKE.EXE");
    for (const std::string& file : c.files) Fake(path / file);
    // The Quake directory as the shell's drive C:, which names its id1 so.
    Env env = {{L"PATH", Wide(path)}, {L"TALMEX_DRIVES", L"C=" + Wide(quake)}};
    if (!c.chosen.empty()) env[L"TALMEX_ENGINE"] = c.chosen;
    Result result = Run(bridge, c.arguments, quake, env);
    std::string what = Lines(c.files) + (c.pak1 ? "with pak1.pak" : "without pak1.pak");
    if (c.engine.empty()) {
      EXPECT_EQ(result.status, 127u) << what;
      EXPECT_EQ(result.output, "QUAKE.EXE: ironwail.exe refuses a patch without the registered game data, and "
                               "C:\\ID1 has no PAK1.PAK; install an engine that runs it with the data you have: put "
                               "darkplaces.exe beside QUAKE.EXE or on PATH\r\n")
          << what;
      EXPECT_TRUE(result.record.empty()) << Lines(result.record);
    } else {
      EXPECT_EQ(result.status, 0u) << result.output;
      ASSERT_FALSE(result.record.empty()) << what << result.output;
      EXPECT_EQ(result.record[0], "prog=" + c.engine) << what;
    }
  }
}

TEST_F(Bridges, CompilerSaysWhenTheOutputLiesInNoGameDirectory) {
  Fake(root_ / "qcc" / "fteqcc64.exe");
  Dir("quake/ID1");
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  struct Case {
    std::string dir;     // the patch directory below root_
    std::string list;    // PROGS.SRC
    std::string went;    // where the note says the output went, on the drive C: over root_; empty: no note
    std::string writes;  // what the compiler writes, from the patch directory
  } cases[] = {
      {"quake/p", "progs.dat\r\ndefs.qc\r\n", "", "progs.dat"},
      {"quake/p", "qwprogs.dat\r\n", "", "qwprogs.dat"},
      {"quake/p", "../progs.dat\r\ndefs.qc\r\n", "QUAKE\\PROGS.DAT", "..\\progs.dat"},
      {"quake/p", "// a mod\r\n\r\n..\\progs.dat\r\n", "QUAKE\\PROGS.DAT", "..\\progs.dat"},
      {"quake/p", "../../progs.dat\n", "PROGS.DAT", "..\\..\\progs.dat"},
      {"quake/mymod/src", "../progs.dat\r\n", "", "..\\progs.dat"},
      {"quake/mymod/src", "../../progs.dat\r\n", "QUAKE\\PROGS.DAT", "..\\..\\progs.dat"},
      {"quake/p", "#output \"../progs.dat\"\r\n#includelist\r\nx.qc\r\n#endlist\r\n", "QUAKE\\PROGS.DAT",
       "..\\progs.dat"},
      {"quake/p", "// c\r\n#output\t\"../my progs.dat\"  // out\r\n", "QUAKE\\MYPROG~1.DAT", "..\\my progs.dat"},
      {"quake/mymod/src", "#output \"../progs.dat\"\r\n", "", "..\\progs.dat"},
      {"quake/p", "progs.dat\r\n#output ../progs.dat\r\n", "", "progs.dat"},
      {"quake/p", "#pragma progs_dat \"../progs.dat\"\r\n../progs.dat\r\n", "QUAKE\\PROGS.DAT", "..\\progs.dat"},
      {"bare/p", "../progs.dat\r\n", "", "..\\progs.dat"},
  };
  for (const Case& c : cases) {
    fs::path patch = Dir(c.dir);
    std::ofstream(patch / "PROGS.SRC", std::ios::binary) << c.list;
    // The paths are the shell's, on the drives it hands on.
    Result result = Run(bridge, {}, patch,
                        {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_WRITE", Wide(patch / c.writes)},
                         {L"TALMEX_DRIVES", L"C=" + root_.wstring()}});
    EXPECT_EQ(result.status, 0u) << result.output;
    std::string note = c.went.empty() ? ""
                                      : "QCCDOS.EXE: the compiled progs went to C:\\" + c.went +
                                            ", outside every game directory of C:\\QUAKE, so no game loads them; "
                                            "make PROGS.SRC name one inside a game directory, such as PROGS.DAT.\r\n";
    EXPECT_EQ(result.output, "fake ran\r\n" + note) << c.dir << ": " << c.list;
    fs::remove(patch / "PROGS.SRC");
  }
  // A failed compile says so, and nothing of the output; one given its own
  // arguments is not checked.
  fs::path patch = Dir("quake/p");
  std::ofstream(patch / "PROGS.SRC", std::ios::binary) << "../progs.dat\r\n";
  EXPECT_EQ(Run(bridge, {}, patch, {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_STATUS", L"2"}}).output,
            "fake ran\r\nQCCDOS.EXE: fteqcc64.exe failed (exit status 2).\r\n");
  EXPECT_EQ(Run(bridge, {L"-O2"}, patch, {{L"PATH", Wide(root_ / "qcc")}}).output, "fake ran\r\n");
}

// A list of another name, which the shell gives as -srcfile NAME, reaches
// each compiler in its own form after the words of the list's options file;
// the output checked is the one the list chooses under those -D names.
TEST_F(Bridges, CompilerGetsTheListAndTheWordsOfItsOptionsFile) {
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  struct Case {
    std::string compiler;
    std::vector<std::wstring> args;
    std::string list, options, writes;  // options: "" for no .OPT file
    std::string want, said;             // the compiler's arguments; "-" where it is not started
  } cases[] = {
      {"fteqcc64.exe", {L"-srcfile", L"MENU.SRC"}, "menu.src", "-DB\t -Fkce  ", "b.dat",
       "arg=-DB\narg=-Fkce\narg=-srcfile\narg=menu.src\n", ""},
      {"fteqcc64.exe", {}, "PROGS.SRC", "-DVER=0.8", "a.dat", "arg=-DVER=0.8\n", ""},
      {"fteqcc64.exe", {L"-srcfile", L"CSPROGS.SRC"}, "csprogs.src", "", "b.dat", "arg=-srcfile\narg=csprogs.src\n",
       "QCCDOS.EXE: fteqcc64.exe ended without writing A.DAT.\r\n"},
      {"gmqcc.exe", {}, "progs.src", "-std=qcc", "a.dat", "arg=-std=qcc\n", ""},
      {"gmqcc.exe", {L"-srcfile", L"MENU.SRC"}, "menu.src", "-std=qcc -DB", "b.dat",
       "arg=-std=qcc\narg=-DB\narg=-progsrc=menu.src\n", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "patch");
    fs::remove_all(root_ / "qcc");
    fs::path patch = Dir("patch");
    Fake(root_ / "qcc" / c.compiler);
    std::ofstream(patch / c.list, std::ios::binary)
        << "#ifdef B\r\n#output \"b.dat\"\r\n#else\r\n#output \"a.dat\"\r\n#endif\r\n#include \"defs.qc\"\r\n";
    if (!c.options.empty())
      std::ofstream(patch / (c.list.substr(0, c.list.find('.')) + ".OPT"), std::ios::binary) << c.options << "\r\nnot this\r\n";
    Result result = Run(bridge, c.args, patch, {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_WRITE", Wide(patch / c.writes)}});
    EXPECT_EQ(Started(result, patch), "prog=" + c.compiler + "\n" + c.want) << c.list << " " << c.options;
    EXPECT_EQ(result.output, "fake ran\r\n" + c.said) << c.list << " " << c.options;
  }
}

TEST_F(Bridges, CompilerThatEndsWithoutWritingItsOutputFailed) {
  Fake(root_ / "qcc" / "fteqcc64.exe");
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  fs::path patch = Dir("patch");
  Dir("patch/sub");
  struct Case {
    std::string list, writes, said;  // said: the output as the shell names it, where it was not written
  } cases[] = {
      {"progs.dat\r\n", "", "PROGS.DAT"},
      {"progs.dat\r\n", "progs.dat", ""},
      {"// out\r\n\r\nsub/X.DAT\r\n", "progs.dat", "SUB\\X.DAT"},
      {"#pragma PROGS_DAT \"sub/p.dat\"\r\n", "progs.dat", "SUB\\P.DAT"},
      {"#include \"defs.qc\"\r\n#output \"sub\\o.dat\"\r\n", "sub\\o.dat", ""},
      {"#includelist\r\nsub/x.dat\r\n#endlist\r\n", "", "PROGS.DAT"},
      // No file can have such a name; the console gets none of its control characters.
      {"../x\x1b]0;title\x07.dat\n", "", "..\\X]0;TITLE.DAT"},
  };
  for (const Case& c : cases) {
    std::ofstream(patch / "PROGS.SRC", std::ios::binary) << c.list;
    // The old output is there, and stays as it was unless written.
    std::ofstream(patch / "progs.dat", std::ios::binary) << "progs\n";
    Env env{{L"PATH", Wide(root_ / "qcc")}};
    if (!c.writes.empty()) env[L"FAKE_WRITE"] = Wide(patch / c.writes);
    Result result = Run(bridge, {}, patch, env);
    if (c.said.empty()) {
      EXPECT_EQ(result.status, 0u) << c.list << result.output;
      EXPECT_EQ(result.output, "fake ran\r\n") << c.list;
    } else {
      EXPECT_EQ(result.status, 1u) << c.list << result.output;
      EXPECT_EQ(result.output, "fake ran\r\nQCCDOS.EXE: fteqcc64.exe ended without writing " + c.said + ".\r\n")
          << c.list;
    }
  }
}

TEST_F(Bridges, CompilerCrashIsSaidInWords) {
  Fake(root_ / "qcc" / "fteqcc64.exe");
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  fs::path patch = Dir("patch");
  struct Case {
    const wchar_t* status;
    DWORD code;
    std::string said;
  } cases[] = {
      {L"0xC0000005", 0xC0000005, "crashed (access violation)"},
      {L"0xC00000FD", 0xC00000FD, "crashed (stack overflow)"},
      {L"0xC0000094", 0xC0000094, "crashed (integer division by zero)"},
      {L"0xC000001D", 0xC000001D, "crashed (illegal instruction)"},
      {L"0xC000013A", 0xC000013A, "was stopped (interrupted)"},
      {L"0xC0000135", 0xC0000135, "failed (exit status 3221225781)"},
  };
  for (const Case& c : cases) {
    Result result = Run(bridge, {}, patch, {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_STATUS", c.status}});
    EXPECT_EQ(result.status, c.code);
    EXPECT_EQ(result.output, "fake ran\r\nQCCDOS.EXE: fteqcc64.exe " + c.said + ".\r\n");
  }
}

TEST_F(Bridges, CompilerMessagesAreSummedUpOnAPipe) {
  Fake(root_ / "qcc" / "fteqcc64.exe");
  fs::path bridge = Bridge("QCCDOS.EXE", root_ / "bin" / "QCCDOS.EXE");
  fs::path patch = Dir("patch");
  struct Case {
    const wchar_t* status;
    const wchar_t* says;
    std::string output, summary;  // summary empty: none
  } cases[] = {
      {L"0", L"a.qc:12: warning: Effectless statement\\nb.qc:3: warning: x  no references",
       "a.qc:12: warning: Effectless statement\nb.qc:3: warning: x  no references", "0 errors, 2 warnings; first: a.qc line 12"},
      {L"1", L"a.qc:12: warning: w\\nai/fight.qc:40: error: expected ;, found }\\nb.qc:2: error: e",
       "a.qc:12: warning: w\nai/fight.qc:40: error: expected ;, found }\nb.qc:2: error: e",
       "2 errors, 1 warning; first: ai/fight.qc line 40"},
      {L"1", L"Error in my world.qc on line 7", "Error in my world.qc on line 7", "1 error, 0 warnings; first: my world.qc line 7"},
      {L"1", L"w.qc:13:5: error: missing semicolon", "w.qc:13:5: error: missing semicolon",
       "1 error, 0 warnings; first: w.qc line 13"},
      {L"1", L"C:\\quake\\w.qc(13) : error: e", "C:\\quake\\w.qc(13) : error: e",
       "1 error, 0 warnings; first: C:\\quake\\w.qc line 13"},
      {L"0", L"Compile Complete", "Compile Complete", ""},
  };
  for (const Case& c : cases) {
    Result result = Run(bridge, {}, patch, {{L"PATH", Wide(root_ / "qcc")}, {L"FAKE_STATUS", c.status}, {L"FAKE_SAY", c.says}});
    std::string want = "fake ran\r\n";
    for (char ch : c.output) want += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    want += "\r\n";
    if (std::wstring(c.status) != L"0") want += "QCCDOS.EXE: fteqcc64.exe failed (exit status 1).\r\n";
    if (!c.summary.empty()) want += "QCCDOS.EXE: " + c.summary + "\r\n";
    EXPECT_EQ(result.output, want) << c.output;
  }
}

TEST_F(Bridges, EditorGetsTheLineInItsOwnForm) {
  struct Case {
    std::string editor;
    std::vector<std::string> args;
  } cases[] = {
      {"notepad++.exe", {"-n13", "w.qc"}},
      {"code.exe", {"-g", "w.qc:13"}},
      {"subl.exe", {"w.qc:13"}},
      {"gvim.exe", {"+13", "w.qc"}},
      {"other.exe", {"w.qc"}},
  };
  fs::path edit = Bridge("EDIT.COM", root_ / "bin" / "EDIT.COM");
  fs::path patch = Dir("patch");
  for (const Case& c : cases) {
    Fake(root_ / "ed" / c.editor);
    Result result = Run(edit, {L"w.qc"}, patch,
                        {{L"PATH", Wide(root_ / "ed")}, {L"VISUAL", Wide(fs::u8path(c.editor))}, {L"TALMEX_EDIT_LINE", L"13"}});
    std::vector<std::string> want = {"prog=" + c.editor};
    for (const std::string& arg : c.args) want.push_back("arg=" + arg);
    EXPECT_EQ(Started(result, patch), Lines(want)) << c.editor;
  }
}
