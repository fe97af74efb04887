// SPDX-License-Identifier: MIT
// One file that goes with a mail, as one part of its multipart/mixed body
// (RFC 2046 5.1.3): its type, "Content-Disposition: attachment" with its
// name (RFC 2183), and its bytes in base64 lines of 76 characters (RFC
// 2045 6.8). A name that is not plain printable ASCII goes as RFC 2231
// "filename*=UTF-8''..." and, for readers older than that, as RFC 2047
// encoded-words in "name=" of the Content-Type.
#pragma once

#include <string>

#include "platform/storage/Maildir.h"
#include "platform/support/SupportDefs.h"

class Attachment {
 public:
  // path: the file, read only when the mail is made; its last component
  // (UTF-8) is the name the receiver sees. type: its MIME type
  // ("application/pdf"); one that is not "type/subtype" of token
  // characters (RFC 2045 5.1), "" among them, is application/octet-stream.
  Attachment(std::string path, std::string type);

  const std::string& Path() const { return fPath; }
  // The name the receiver sees: the last component of the path.
  std::string Name() const;

  // Why the file cannot be read now, in the platform's words for BFile's
  // error ("notes.txt: entry not found", "folder: is a directory"); ""
  // when it is a regular file that opens for reading.
  std::string Problem() const;

  // The bytes WritePart would write for the file as it is now (its size
  // from the file system), 0 when it cannot be opened: a bound to check
  // before the file is read.
  uint64 PartOctets() const;

  // Puts the part: its header lines, the empty line, and the file's bytes
  // in base64, every line ended by CR LF. The file is read and encoded in
  // pieces of 57 KiB (1024 lines), each put before the next is read, so
  // that no more of it is ever held. Returns B_OK, or the first error:
  // the sink's as it is, or the file's, with `*failure` then in words as
  // Problem gives them; the sink may have taken part of the part.
  status_t WritePart(const Maildir::Sink& put, std::string* failure) const;

 private:
  std::string PartHeader() const;

  std::string fPath;
  std::string fType;
};
