#pragma once

#include <cstdint>

// Where Check stops the run: "Runtime error nnn at MMFF:NNNN." names the
// call by its location, MMFF the high half and NNNN the low, each in four
// hex digits (MM the part of the shell, FF the file, NNNN the call).

// Start-up (StartUp)
inline constexpr std::uint32_t kChangeToPatchDir = 0x01100001;  // 0110:0001 StartUp, into the patch directory
inline constexpr std::uint32_t kChangeToHomeDir = 0x01100002;   // 0110:0002 StartUp, home again after the menu

// TALMEX.INI (LoadConfig, SaveConfig) and the patch list (ListPatches)
inline constexpr std::uint32_t kIniOpen = 0x01200001;           // 0120:0001 LoadConfig, open
inline constexpr std::uint32_t kIniReadQuakeDir = 0x01200002;   // 0120:0002 LoadConfig, read the Quake directory
inline constexpr std::uint32_t kIniCloseRead = 0x01200003;      // 0120:0003 LoadConfig, close
inline constexpr std::uint32_t kIniCreate = 0x01200004;         // 0120:0004 SaveConfig, create
inline constexpr std::uint32_t kIniWriteQuakeDir = 0x01200005;  // 0120:0005 SaveConfig, write the Quake directory
inline constexpr std::uint32_t kIniEndQuakeDir = 0x01200006;    // 0120:0006 SaveConfig, its line end
inline constexpr std::uint32_t kIniWritePatchDir = 0x01200007;  // 0120:0007 SaveConfig, write the patch directory
inline constexpr std::uint32_t kIniEndPatchDir = 0x01200008;    // 0120:0008 SaveConfig, its line end
inline constexpr std::uint32_t kIniCloseWrite = 0x01200009;     // 0120:0009 SaveConfig, close
inline constexpr std::uint32_t kListChangeDir = 0x01200101;     // 0120:0101 ListPatches, into the Quake directory
inline constexpr std::uint32_t kSelectBackToStart = 0x01200102; // 0120:0102 SelectPatch, back from the patch tried

// PROGS.SRC and its QC files (ScanSourceList)
inline constexpr std::uint32_t kScanChangeDir = 0x02100001;   // 0210:0001 ScanSourceList, into the patch directory
inline constexpr std::uint32_t kSourceOpen = 0x02100002;      // 0210:0002 ReadSourceList, open the list
inline constexpr std::uint32_t kSourceAtEnd = 0x02100003;     // 0210:0003 ReadSourceList, at its end?
inline constexpr std::uint32_t kSourceReadLine = 0x02100005;  // 0210:0005 ReadSourceList, read a line
inline constexpr std::uint32_t kSourceClose = 0x02100006;     // 0210:0006 ReadSourceList, close the list
inline constexpr std::uint32_t kQcOpen = 0x02100007;          // 0210:0007 MeasureQcFile, open
inline constexpr std::uint32_t kQcSize = 0x02100008;          // 0210:0008 MeasureQcFile, its size
inline constexpr std::uint32_t kQcClose = 0x02100009;         // 0210:0009 MeasureQcFile, close
inline constexpr std::uint32_t kOptionsOpen = 0x0210000C;     // 0210:000C ReadCompileOptions, open the .OPT file
inline constexpr std::uint32_t kOptionsRead = 0x0210000D;     // 0210:000D ReadCompileOptions, read its line
inline constexpr std::uint32_t kOptionsClose = 0x0210000E;    // 0210:000E ReadCompileOptions, close it

// The menu (RunMenu)
inline constexpr std::uint32_t kListChangeToPatchDir = 0x03100001;  // 0310:0001 ListPatchDirectories, back to the patch
inline constexpr std::uint32_t kWorkChangeToPatchDir = 0x03100002;  // 0310:0002 WorkOnAnotherPatch, into the new patch

// The menu's tools ("N" in NewQcFile, "T" in TestInQuake)
inline constexpr std::uint32_t kNewOpenProgsSrc = 0x03200001;       // 0320:0001 NewQcFile, open PROGS.SRC
inline constexpr std::uint32_t kNewWriteName = 0x03200002;          // 0320:0002 NewQcFile, write the name
inline constexpr std::uint32_t kNewWriteLineEnd = 0x03200003;       // 0320:0003 NewQcFile, its line end
inline constexpr std::uint32_t kNewCloseProgsSrc = 0x03200004;      // 0320:0004 NewQcFile, close PROGS.SRC
inline constexpr std::uint32_t kTestChangeToQuakeDir = 0x03200005;  // 0320:0005 TestInQuake, into the Quake directory
inline constexpr std::uint32_t kTestChangeToPatchDir = 0x03200006;  // 0320:0006 TestInQuake, back to the patch
inline constexpr std::uint32_t kNewInsertInList = 0x03200007;       // 0320:0007 NewQcFile, insert into a list
