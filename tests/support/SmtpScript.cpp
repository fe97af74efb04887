// SPDX-License-Identifier: MIT
#include "tests/support/SmtpScript.h"

// Builds the list of steps for one scripted conversation; nothing is played here. Each builder
// appends to fSteps and returns the same object, so calls can be chained and their order is the
// order of the conversation. The static makers return a fresh script by value, which a test can
// extend further.
SmtpScript& SmtpScript::Send(std::string bytes) {
  fSteps.push_back({Step::kSend, std::move(bytes)});
  return *this;
}

SmtpScript& SmtpScript::Await(std::string terminator) {
  fSteps.push_back({Step::kAwait, std::move(terminator)});
  return *this;
}

SmtpScript& SmtpScript::Pause(Milliseconds duration) {
  fSteps.push_back({Step::kPause, {}, duration});
  return *this;
}

SmtpScript& SmtpScript::ReadSlowly(size_t bytes, Milliseconds period, Milliseconds duration) {
  // The braces fill kind, bytes and duration; portion and period stand behind duration in Step and
  // are set by name.
  Step step{Step::kReadSlowly, {}, duration};
  step.portion = bytes;
  step.period = period;
  fSteps.push_back(step);
  return *this;
}

SmtpScript& SmtpScript::Close() {
  fSteps.push_back({Step::kClose, {}});
  return *this;
}

SmtpScript& SmtpScript::Reset() {
  fSteps.push_back({Step::kReset, {}});
  return *this;
}

SmtpScript& SmtpScript::EndOutput() {
  fSteps.push_back({Step::kEndOutput, {}});
  return *this;
}

SmtpScript& SmtpScript::Append(const SmtpScript& more) {
  fSteps.insert(fSteps.end(), more.fSteps.begin(), more.fSteps.end());
  return *this;
}

// SuccessfulUntil(kQuit) ends with the wait for the QUIT line, so the 221 goes out only after it.
SmtpScript SmtpScript::Successful() { return SuccessfulUntil(kQuit).Send("221 2.0.0 Bye\r\n"); }

SmtpScript SmtpScript::SuccessfulUntil(Command command) {
  // What the server sends before it reads each command, in Command's order.
  const char* const before[] = {
      "220 test.example ESMTP ready\r\n",         // HELO: the greeting
      "250 test.example\r\n",                     // MAIL FROM: the reply to HELO
      "250 2.1.0 Ok\r\n",                         // RCPT TO
      "250 2.1.5 Ok\r\n",                         // DATA
      "354 End data with <CR><LF>.<CR><LF>\r\n",  // the message
      "250 2.0.0 Ok: queued\r\n",                 // QUIT
  };
  SmtpScript script;
  // For kMailFrom this runs twice: greeting, wait, reply to HELO, wait; MAIL FROM itself stays
  // unanswered.
  for (int read = kHelo; read <= command; read++) {
    script.Send(before[read]);
    // A message has many lines, so waiting for one line end would stop at its first.
    if (read == kMessage) script.AwaitDataEnd();
    else script.AwaitLine();
  }
  return script;
}
