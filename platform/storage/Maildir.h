// SPDX-License-Identifier: MIT
// A maildir (the folders tmp, new and cur under one root, as Qmail's
// maildir(5) and the Courier and Dovecot servers use them): messages are
// delivered whole or not at all. Each is written into tmp under a name no
// other delivery takes, flushed to the disk, and only then renamed into
// new, so a reader (or a program that starts after a crash) sees a whole
// message in new or none at all.
//
// The folders are made private (mode 0700) and each message file is the
// user's alone (mode 0600). Names are "SECONDS.MmicrosPpidQcountRrandom.HOST",
// unique to this delivery on this host ("/" and ":" of the host name
// written \057 and \072).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class Maildir {
 public:
  // root: the maildir's folder (an absolute path of this system; its
  // parents need not exist yet). Nothing is touched on disk.
  explicit Maildir(std::string root);

  const std::string& Root() const { return fRoot; }

  // Creates the root, its missing parents and tmp, new and cur (mode
  // 0700); B_OK when they all exist already. Errors: B_PERMISSION_DENIED,
  // B_NOT_A_DIRECTORY (a file stands in the way), ...
  status_t Make() const;

  // Delivers message (its bytes as they are) into new, making the maildir
  // first where a folder of it is missing, and stores the file's name in
  // `*name` (may be null). Returns B_OK once the file and its folder entry are on the
  // disk; otherwise the first error (B_DEVICE_FULL, B_PERMISSION_DENIED,
  // ...), and then nothing is left in tmp or new.
  //
  // With `held` (may be null) the file is locked (flock, exclusive) from
  // its creation on, and after B_OK `*held` is its open descriptor, which
  // the caller closes to let the lock go; a process that ends lets it go
  // too. Another process that finds a file locked knows its writer is at
  // work on it.
  status_t Deliver(std::string_view message, std::string* name, int* held = nullptr) const;

  // Takes the next bytes of a message; B_OK, or the error that ends the
  // writing.
  using Sink = std::function<status_t(std::string_view bytes)>;
  // Writes a whole message into the sink, piece by piece, so that a large
  // one is never held whole; B_OK, or the first error (the sink's, or its
  // own, for a source that could not be read).
  using Content = std::function<status_t(const Sink& put)>;
  // As Deliver above, with the message written by `content`, called once
  // the file is made. Its error fails the delivery, and nothing is then
  // left in tmp or new.
  status_t Deliver(const Content& content, std::string* name, int* held = nullptr) const;

  // Removes the message `name` (a plain name) from new and flushes the
  // folder, so that it does not come back after a power cut. B_OK also
  // when it was gone already; else the error of unlink or of the flush.
  status_t Remove(const std::string& name) const;
  // Removes the message `name` from new without waiting for the disk: it
  // is gone for every reader at once, and for good once Flush has
  // returned (or the file system has written the folder by itself, within
  // seconds); a power cut before that may bring it back. B_OK also when
  // it was gone already; else the error of unlink.
  status_t Drop(const std::string& name) const;
  // Flushes new to the disk, so that every message dropped before lasts
  // through a power cut. B_OK, or the error of open or fsync.
  status_t Flush() const;

  // A name for the next delivery of this process (see above).
  static std::string UniqueName();
  // True when the delivery named `a` was made before the one named `b`,
  // by the seconds and microseconds their names begin with (ties by
  // name); a name of another form goes after every name of this form.
  static bool DeliveredBefore(const std::string& a, const std::string& b);

 private:
  std::string fRoot;
};
