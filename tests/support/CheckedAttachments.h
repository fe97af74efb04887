// SPDX-License-Identifier: MIT
// A stored multipart message as receivers read it: Python's email package
// with its default policy (check_attachments.py beside this file) reads it
// and compares each attachment with the file it came from.
//
//   EXPECT_EQ(CheckedAttachments(server.Folder() + "/0.eml", {file}),
//             (std::vector<std::string>{"type multipart/mixed", "text " + HexOf("Hi\r\n"),
//                                       ArrivedLine("notes.txt", "text/plain")}));
#pragma once

#include <string>
#include <vector>

// The checker's lines (see check_attachments.py) for the message in
// `file`, its attachments compared with the files `originals` in order.
std::vector<std::string> CheckedAttachments(const std::string& file,
                                            const std::vector<std::string>& originals);
// `bytes` in lowercase hexadecimal, as the checker writes texts and names.
std::string HexOf(const std::string& bytes);
// The checker's line for an attachment called `name` (as both readers
// decode it) of `type` whose bytes are those of its file.
std::string ArrivedLine(const std::string& name, const std::string& type);
