/*
 * Maps a host errno to a DOS status through one switch, several errnos sharing a status.
 */
#include "host/posix/errors.h"

#include <cerrno>

DosStatus DosErrorOf(int hostErrno) {
  switch (hostErrno) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    // ENOENT gives file not found even when a directory on the way is missing.
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO: return kDosAccessDenied;  // a FIFO without reader, a socket
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDosDiskWriteError;
    default: return kDosGeneralFailure;
  }
}
