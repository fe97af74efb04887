// SPDX-License-Identifier: MIT
#include "delivery/SentFolder.h"

#include "platform/storage/BFile.h"
#include "platform/storage/Maildir.h"
#include "platform/storage/PathMapping.h"
#include "platform/support/Translation.h"

namespace {

constexpr char kRelative[] = "velmo/sent";
constexpr char kEnvelopes[] = "velmo/envelopes";
// The maildir's own folders, made and checked before a delivery so that
// none of them is a link to elsewhere.
constexpr const char* kMaildirFolders[] = {"tmp", "new", "cur"};
constexpr size_t kCopyBytes = 64 * 1024;  // of a body copied from its file, at a time

// The words for a failure of `status` in `folder`.
std::string Failure(const std::string& folder, status_t status) {
  return home_relative(folder) + ": " + strerror_status(status);
}

}  // namespace

// fBase is declared before the two folders, so it is already set when they are built from it.
// Moving it below them in the class would hand them a string not yet constructed.
SentFolder::SentFolder()
    : fBase(data_home_folder()), fRoot(fBase, kRelative), fEnvelopes(fBase, kEnvelopes) {}

std::string SentFolder::EnvelopeText(const std::string& sender, const std::vector<std::string>& recipients) {
  std::string text = "MAIL FROM:<" + sender + ">\n";
  for (const std::string& recipient : recipients) text += "RCPT TO:<" + recipient + ">\n";
  return text;
}

// The result is Make's own status; Check runs only after a failure, to choose the words. If Check
// fails too, the level it reports is named; if it passes, the cause lies elsewhere and Make's
// status is put into words with the folder's path.
status_t SentFolder::MakeChecked(const StateFolder& folder, std::string* why) {
  const status_t made = folder.Make();
  if (made == B_OK) return B_OK;
  std::string level;
  if (folder.Check(&level) != B_OK)
    *why = Format(T("%s is not a folder of your own"), home_relative(level).c_str());
  else *why = Failure(folder.Path(), made);
  return made;
}

status_t SentFolder::Keep(std::string_view message, const std::string& sender,
                          const std::vector<std::string>& recipients, std::string* why) const {
  return KeepContent([message](const Maildir::Sink& put) { return put(message); }, sender, recipients, why);
}

status_t SentFolder::Keep(const std::string& header, BFile* body, const std::string& sender,
                          const std::vector<std::string>& recipients, std::string* why) const {
  const auto copy = [&](const Maildir::Sink& put) {
    if (const status_t status = put(header); status != B_OK) return status;
    std::string buffer(kCopyBytes, '\0');
    for (;;) {
      const ssize_t got = body->ReadFull(buffer.data(), buffer.size());
      // Zero is the end of the body; a negative count is itself the error and becomes the status.
      if (got <= 0) return got < 0 ? status_t(got) : B_OK;
      // Only the first `got` bytes count: after a short last read the rest of the buffer still
      // holds bytes of the piece before.
      if (const status_t status = put(std::string_view(buffer).substr(0, size_t(got))); status != B_OK)
        return status;
    }
  };
  return KeepContent(copy, sender, recipients, why);
}

status_t SentFolder::KeepContent(const Maildir::Content& content, const std::string& sender,
                                 const std::vector<std::string>& recipients, std::string* why) const {
  for (const char* name : kMaildirFolders)
    if (status_t status = MakeChecked(StateFolder(fBase, std::string(kRelative) + "/" + name), why);
        status != B_OK)
      return status;
  // Checked before the delivery too, so that an unusable envelope folder is found while no message
  // has been written yet.
  if (status_t status = MakeChecked(fEnvelopes, why); status != B_OK) return status;
  const Maildir maildir(Path());
  std::string name;
  if (status_t status = maildir.Deliver(content, &name); status != B_OK) {
    *why = Failure(Path(), status);
    return status;
  }
  // The name exists only once the message is delivered, so the envelope has to come second.
  const status_t status = fEnvelopes.Write(name, EnvelopeText(sender, recipients));
  if (status == B_OK) return B_OK;
  *why = Failure(fEnvelopes.Path(), status);
  // Takes the message back, so that no copy stays without its envelope; the caller gets the error
  // of the envelope's write.
  maildir.Remove(name);
  return status;
}
