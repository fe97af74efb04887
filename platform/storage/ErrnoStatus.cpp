// SPDX-License-Identifier: MIT
#include "platform/storage/ErrnoStatus.h"

#include <cerrno>

// Maps errno values to status codes through one switch, merging those that callers need not tell
// apart, so the original errno cannot be recovered from the result.
status_t status_from_errno(int error) {
  switch (error) {
    case 0:
      return B_OK;
    case ENOENT:
    // Reported by the extended attribute calls for an attribute that does not exist.
    case ENODATA:
      return B_ENTRY_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return B_PERMISSION_DENIED;
    case EEXIST:
    case ENOTEMPTY:
      return B_FILE_EXISTS;
    case ENOTDIR:
      return B_NOT_A_DIRECTORY;
    case EISDIR:
      return B_IS_A_DIRECTORY;
    // Besides link loops, open gives this for a link under O_NOFOLLOW.
    case ELOOP:
      return B_LINK_LIMIT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return B_DEVICE_FULL;
    case ENOMEM:
      return B_NO_MEMORY;
    case EINVAL:
    case ENAMETOOLONG:
    case EBADF:
      return B_BAD_VALUE;
    case ERANGE:
    // Given by fsetxattr when a value exceeds the size limit.
    case E2BIG:
      return B_BUFFER_OVERFLOW;
    case EIO:
      return B_IO_ERROR;
    case EINTR:
      return B_INTERRUPTED;
    case EAGAIN:
      return B_WOULD_BLOCK;
    case ENOTSUP:
      return B_UNSUPPORTED;
    case ENXIO:
    case ENODEV:
    case EXDEV:
      return B_NOT_ALLOWED;
    default:
      return B_ERROR;
  }
}
