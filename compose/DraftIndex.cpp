// SPDX-License-Identifier: MIT
#include "compose/DraftIndex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

constexpr char kIndexName[] = "drafts.index";
constexpr char kHeading[] = "velmo drafts index 1";
// The heading and the stamp, then at most kListed file names (at most 255
// bytes each) with their line ends.
constexpr size_t kMaxBytes = 256 + DraftIndex::kListed * 256;

// Holds an exclusive lock on a folder while it lives; none when the
// folder cannot be opened (it is made by the first write).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (fFd >= 0) flock(fFd, LOCK_EX);
  }
  ~FolderLock() {
    if (fFd >= 0) close(fFd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fFd;
};

}  // namespace

DraftIndex::DraftIndex(StateFolder drafts, StateFolder holder)
    : fDrafts(std::move(drafts)), fHolder(std::move(holder)) {}

DraftIndex::Names DraftIndex::Newest() const {
  Listing listing;
  if (Agreeing(&listing)) return listing.names;
  const FolderLock lock(fHolder.Path());
  if (Rebuilt(&listing)) Write(listing);
  return listing.names;
}

bool DraftIndex::Rebuilt(Listing* listing) const {
  // Stamped before the files are read: a change made meanwhile makes the
  // next reader read them again.
  const bool there = StampNow(&listing->stamp);
  std::vector<std::string> all = All();
  listing->names.complete = all.size() <= kListed;
  if (!listing->names.complete) all.resize(kListed);
  listing->names.names = std::move(all);
  return there;
}

std::vector<std::string> DraftIndex::All() const {
  std::vector<StateFolder::Entry> entries = fDrafts.List();
  std::sort(entries.begin(), entries.end(), [](const StateFolder::Entry& a, const StateFolder::Entry& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
  });
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (StateFolder::Entry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

status_t DraftIndex::Change(const std::string& name, bool kept,
                            const std::function<status_t()>& change) const {
  const FolderLock lock(fHolder.Path());
  Listing listing;
  const bool agreed = Agreeing(&listing);
  const status_t status = change();
  if (status != B_OK) return status;
  // An index that disagreed is made again now, so that the order of the
  // drafts kept from here on is known to the second.
  if (agreed ? !StampNow(&listing.stamp) : !Rebuilt(&listing)) return status;
  std::vector<std::string>& names = listing.names.names;
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  if (kept) names.insert(names.begin(), name);
  if (names.size() > kListed) {
    names.resize(kListed);
    listing.names.complete = false;
  }
  Write(listing);
  return status;
}

bool DraftIndex::StampNow(Stamp* stamp) const {
  struct stat info;
  if (lstat(fDrafts.Path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  *stamp = Stamp{int64(info.st_ino), int64(info.st_mtim.tv_sec), int64(info.st_mtim.tv_nsec)};
  return true;
}

bool DraftIndex::Read(Listing* listing) const {
  std::string bytes;
  if (fHolder.Read(kIndexName, kMaxBytes, &bytes) != B_OK) return false;
  const std::string heading = std::string(kHeading) + "\n";
  if (bytes.compare(0, heading.size(), heading) != 0) return false;
  size_t at = heading.size();
  const size_t stampEnd = bytes.find('\n', at);
  if (stampEnd == std::string::npos) return false;
  const std::string stampLine = bytes.substr(at, stampEnd - at);
  Listing read;
  int complete = 0;
  int used = 0;
  if (std::sscanf(stampLine.c_str(), "%" SCNd64 " %" SCNd64 " %" SCNd64 " %d%n", &read.stamp.inode,
                  &read.stamp.seconds, &read.stamp.nanoseconds, &complete, &used) != 4 ||
      size_t(used) != stampLine.size() || (complete != 0 && complete != 1))
    return false;
  read.names.complete = complete == 1;
  for (at = stampEnd + 1; at < bytes.size();) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos || end == at || read.names.names.size() == kListed) return false;
    read.names.names.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  *listing = std::move(read);
  return true;
}

void DraftIndex::Write(const Listing& listing) const {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%" PRId64 " %" PRId64 " %" PRId64 " %d\n", listing.stamp.inode,
                listing.stamp.seconds, listing.stamp.nanoseconds, listing.names.complete ? 1 : 0);
  std::string bytes = std::string(kHeading) + "\n" + stamp;
  for (const std::string& name : listing.names.names) bytes += name + "\n";
  // A failed write leaves an index that disagrees: the next reader makes
  // it again.
  fHolder.Write(kIndexName, bytes);
}

bool DraftIndex::Agreeing(Listing* listing) const {
  Stamp now;
  return StampNow(&now) && Read(listing) && listing->stamp == now;
}
