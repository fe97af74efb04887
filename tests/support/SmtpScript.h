// SPDX-License-Identifier: MIT
// The script that a ScriptedSmtpServer plays to its client: the server's
// replies, its waits for the client's bytes, pauses, slow reads and the
// ways a conversation can end, in order.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The steps of one conversation, built in order.
class SmtpScript {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // Writes bytes to the client as they stand (give the CR LF yourself).
  SmtpScript& Send(std::string bytes);
  // Waits until the client's bytes since the end of the previous wait
  // contain terminator, and ends this wait behind it.
  SmtpScript& Await(std::string terminator);
  // Await("\n"): the next command line.
  SmtpScript& AwaitLine() { return Await("\n"); }
  // Await("\r\n.\r\n"): the end of a message.
  SmtpScript& AwaitDataEnd() { return Await("\r\n.\r\n"); }
  // Sleeps, with the client's bytes still recorded meanwhile.
  SmtpScript& Pause(Milliseconds duration);
  // For duration, takes at most bytes of the client's data every period
  // (a server that reads slowly); what it takes is recorded.
  SmtpScript& ReadSlowly(size_t bytes, Milliseconds period, Milliseconds duration);
  // Closes the connection; later steps are not played.
  SmtpScript& Close();
  // Closes the connection with a reset (RST) instead of an end of stream,
  // so that the client's next send or receive fails, however soon it comes.
  SmtpScript& Reset();
  // Ends the server's side of the stream (a FIN) but goes on reading and
  // recording, so the client's later sends succeed and its receives see
  // the end of the stream, never a reset.
  SmtpScript& EndOutput();

  // Appends the steps of more, in order.
  SmtpScript& Append(const SmtpScript& more);

  // The exchange of a whole successful send, from greeting to QUIT.
  static SmtpScript Successful();
  // The client's commands in a send, in the order the server reads them.
  enum Command { kHelo, kMailFrom, kRcptTo, kData, kMessage, kQuit };
  // Successful() up to the reading of the client's `command`, without its
  // reply: a test goes on with what the server does then.
  static SmtpScript SuccessfulUntil(Command command);

 private:
  friend class ScriptedSmtpServer;
  struct Step {
    enum Kind { kSend, kAwait, kPause, kClose, kReset, kEndOutput, kReadSlowly } kind;
    std::string bytes;
    Milliseconds duration{0};
    size_t portion = 0;  // kReadSlowly: bytes per period
    Milliseconds period{0};
  };
  std::vector<Step> fSteps;
};
