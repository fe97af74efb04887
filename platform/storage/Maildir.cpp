// SPDX-License-Identifier: MIT
#include "platform/storage/Maildir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/storage/BDirectory.h"
#include "platform/storage/ErrnoStatus.h"

namespace {

constexpr const char* kFolders[] = {"tmp", "new", "cur"};

std::atomic<uint64> gDeliveries{0};

// The host name with the two characters a maildir name cannot hold in it
// written as octal escapes (maildir(5)).
std::string HostPart() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  std::string part;
  for (const char* c = host; *c; c++) {
    if (*c == '/') part += "\\057";
    else if (*c == ':') part += "\\072";
    else part += *c;
  }
  return part;
}

status_t WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return status_from_errno(errno);
    if (count == 0) return B_IO_ERROR;
    bytes.remove_prefix(size_t(count));
  }
  return B_OK;
}

// Writes the whole file, flushed to the disk. With `held` the file is
// locked and left open in `*held` after success; it is closed in every
// other case. `*missing` tells whether the file could not be made for a
// folder missing.
status_t WriteFile(const std::string& path, const Maildir::Content& content, int* held, bool* missing) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  *missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return status_from_errno(errno);
  status_t status = held && flock(fd, LOCK_EX) != 0 ? status_from_errno(errno) : B_OK;
  if (status == B_OK) status = content([fd](std::string_view bytes) { return WriteAll(fd, bytes); });
  if (status == B_OK && fsync(fd) != 0) status = status_from_errno(errno);
  if (status == B_OK && held) {
    *held = fd;
    return B_OK;
  }
  if (close(fd) != 0 && status == B_OK) status = status_from_errno(errno);
  return status;
}

void Release(int* held) {
  if (!held) return;
  close(*held);
  *held = -1;
}

status_t SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return status_from_errno(errno);
  const status_t status = fsync(fd) == 0 ? B_OK : status_from_errno(errno);
  close(fd);
  return status;
}

}  // namespace

Maildir::Maildir(std::string root) : fRoot(std::move(root)) {}

status_t Maildir::Make() const {
  for (const char* folder : kFolders) {
    const status_t status = create_directory((fRoot + "/" + folder).c_str(), 0700);
    if (status != B_OK) return status;
  }
  return B_OK;
}

status_t Maildir::Deliver(std::string_view message, std::string* name, int* held) const {
  return Deliver([message](const Sink& put) { return put(message); }, name, held);
}

status_t Maildir::Deliver(const Content& message, std::string* name, int* held) const {
  const std::string unique = UniqueName();
  const std::string temporary = fRoot + "/tmp/" + unique;
  const std::string delivered = fRoot + "/new/" + unique;
  // The folders are made only when the first try finds them missing: a
  // delivery into a maildir that is there costs no folder calls.
  bool missing = false;
  status_t status = WriteFile(temporary, message, held, &missing);
  if (missing) {
    if (const status_t made = Make(); made != B_OK) return made;
    status = WriteFile(temporary, message, held, &missing);
  }
  if (status != B_OK) {
    unlink(temporary.c_str());
    return status;
  }
  // Never over another file: a name taken in new is a failure, not a loss.
  auto move = [&] {
    return renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, delivered.c_str(), RENAME_NOREPLACE) == 0;
  };
  if (!move() && (errno != ENOENT || Make() != B_OK || !move())) {
    status = status_from_errno(errno);
    unlink(temporary.c_str());
    Release(held);
    return status;
  }
  if (status = SyncFolder(fRoot + "/new"); status != B_OK) {
    unlink(delivered.c_str());
    Release(held);
    return status;
  }
  if (name) *name = unique;
  return B_OK;
}

status_t Maildir::Remove(const std::string& name) const {
  if (const status_t dropped = Drop(name); dropped != B_OK) return dropped;
  return Flush();
}

status_t Maildir::Drop(const std::string& name) const {
  if (unlink((fRoot + "/new/" + name).c_str()) != 0 && errno != ENOENT) return status_from_errno(errno);
  return B_OK;
}

status_t Maildir::Flush() const { return SyncFolder(fRoot + "/new"); }

bool Maildir::DeliveredBefore(const std::string& a, const std::string& b) {
  // "SECONDS.MMICROS...": both numbers, or nothing for another form.
  auto moment = [](const std::string& name) -> std::optional<std::pair<unsigned long long, unsigned long>> {
    unsigned long long seconds = 0;
    unsigned long micros = 0;
    int used = 0;
    if (sscanf(name.c_str(), "%llu.M%lu%n", &seconds, &micros, &used) != 2 || used == 0) return std::nullopt;
    return std::pair{seconds, micros};
  };
  const auto first = moment(a), second = moment(b);
  if (first.has_value() != second.has_value()) return first.has_value();
  if (first && *first != *second) return *first < *second;
  return a < b;
}

std::string Maildir::UniqueName() {
  timeval now{};
  gettimeofday(&now, nullptr);
  uint64 random = 0;
  if (getrandom(&random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random))
    random = uint64(now.tv_usec) << 20;
  char name[128];
  snprintf(name, sizeof name, "%lld.M%06ldP%dQ%lluR%016llx.", static_cast<long long>(now.tv_sec),
           static_cast<long>(now.tv_usec), int(getpid()), static_cast<unsigned long long>(++gDeliveries),
           static_cast<unsigned long long>(random));
  return name + HostPart();
}
