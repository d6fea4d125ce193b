/*
 * Turns Windows error numbers into DOS ones through two switches. DosStartErrorOf picks out the
 * errors of starting a program and hands the rest to DosErrorOf, so a code belongs in the second
 * switch only if a start should report it differently.
 */
#include "host/windows/errors.h"

#include <windows.h>

DosStatus DosErrorOf(unsigned long windowsError) {
  switch (windowsError) {
    case ERROR_SUCCESS: return kDosOk;
    case ERROR_FILE_NOT_FOUND: return kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME: return kDosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kDosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    // DOS has one answer for a file that exists but may not be touched now, so locks, sharing and
    // name clashes end here as well.
    case ERROR_DELETE_PENDING: return kDosAccessDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return kDosNotEnoughMemory;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY: return kDosInvalidDrive;
    case ERROR_NO_MORE_FILES: return kDosNoMoreFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    // A full disk is reported as a failed write, the same as ERROR_WRITE_FAULT below.
    case ERROR_FILE_TOO_LARGE: return kDosDiskWriteError;
    case ERROR_CRC:
    case ERROR_READ_FAULT: return kDosDiskReadError;
    case ERROR_WRITE_FAULT: return kDosDiskWriteError;
    default: return kDosGeneralFailure;
  }
}

DosStatus DosStartErrorOf(unsigned long windowsError) {
  switch (windowsError) {
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_INVALID_ORDINAL:
    case ERROR_INVALID_STARTING_CODESEG: return kDosBadFormat;
    case ERROR_COMMITMENT_LIMIT: return kDosNotEnoughMemory;
    // A missing program or a denied one is thus reported as for any file.
    default: return DosErrorOf(windowsError);
  }
}
