// SPDX-License-Identifier: MIT
// The compose form: From, To, Subject, Server and Port fields, the message
// text, the progress bar of a send, the send buttons, the recipient and
// server menus and the replicant handle.
//
// It lives as the main window's content view ("MainView"), or restored
// from an archive as a replicant in another program's shelf, where it keeps
// sending mail by itself on that window's thread. The children are made in
// AttachedToWindow, so a restored view builds the same form as a fresh one.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "compose/DraftStore.h"
#include "platform/app/BMessage.h"
#include "platform/interface/BView.h"
#include "platform/support/BString.h"

class BDragger;
struct DeliveryOutcome;
class BMenu;
class DraftKeeper;
class OutgoingMail;
class BMenuField;
class NodeMonitor;
class PeopleReader;
class BStatusBar;
class BTextControl;
class BTextView;
class SecretText;
struct MsmtpAccount;

class VelmoView : public BView {
 public:
  // The most bytes of UTF-8 the message text holds. A paste (or drop, or
  // key) that would make it longer, or a paste with a word too long to
  // lay out (B_MAX_UNBROKEN_RUN), is refused, with the text left as it
  // was and the bound said in the status bar. The bound keeps every edit,
  // layout and read of the text within a few seconds, and a draft of it
  // within what DraftStore reads back.
  static constexpr int32 kMaxMessageBytes = 4 * 1024 * 1024;
  static_assert(size_t(kMaxMessageBytes) <= DraftStore::kMaxBytes / 2);

  // A fresh view; `configuration` is copied into the view's own fConfig.
  VelmoView(BRect frame, const char* name, const BMessage& configuration);
  // A view restored from its archive (see Archive): the saved texts and
  // configuration; absent fields give empty texts and an empty
  // configuration. The archived handle ("dragger") is not rebuilt: a
  // restored view has one handle, the fresh one AttachedToWindow makes.
  explicit VelmoView(BMessage* archive);
  ~VelmoView() override;

  // The view alone (BView::Archive, never deep), then, when deep, the
  // handle's archive as "dragger"; then "class" "VelmoView", "add_on"
  // kVelmoSignature, "confdata" (fConfig) and the texts of the form as
  // "from", "to", "subject", "server", "port" and "msg", and the form's
  // draft id as "draft". Always B_OK.
  // For an attached view only: the texts are read from its fields.
  status_t Archive(BMessage* archive, bool deep = true) const override;
  // A new view built from the archive (no check of the archive).
  static BArchivable* Instantiate(BMessage* archive);

  void MessageReceived(BMessage* message) override;
  void AttachedToWindow() override;

  // Sends the form's content through a DeliveryJob (the whole SMTP
  // exchange), showing its steps in the status bar and its outcome there
  // and in an alert; blocks the window's thread until it ends. True when
  // the server accepted the message, which is then kept in the sent
  // folder (KeepSentCopy).
  bool SendRequested();
  // Shows a failure in the status bar, in the failure colour.
  void StatusError(const char* text);
  // Puts the status bar back as a fresh form shows it: "Sending
  // indicator", empty bar, no text beside it (a form that something else
  // replaced says nothing of the mail before).
  void ShowIdleStatus();
  // Shows the server's reply in a stop alert; returns when it is closed.
  void MsgErreur(const char* reply);

  // Makes one labelled text field and adds it as the last child.
  BTextControl* AddField(BRect frame, const char* name, const char* label, int32 divider,
                         uint32 resizingMode);
  // Appends "Default", a separator and one item per stored server to the
  // menu of `field`.
  void AddMenu(BMenuField* field);
  // Empties the server menu and fills it again from fConfig.
  void RebuildServerMenu();

  // Drafts (see DraftStore). The form hands its draft to a DraftKeeper
  // about a second after the last change; these act at once, on the
  // window's thread, and return when the disk is written.
  //
  // Keeps the form as its draft now, or removes the draft of an empty
  // form (quitting, before another draft replaces the form).
  void KeepDraftNow();
  // Keeps the form, then gives it a fresh draft id, so that what fills it
  // next (a mail link) leaves the old draft on disk.
  void StartNewDraft();
  // Keeps the form, then fills To, Subject and the text from the draft
  // `id` and takes its id. False (the form unchanged) when it cannot be
  // read.
  bool OpenDraft(const char* id);
  // Fills the form from the newest main-window draft, if there is one
  // and To, Subject and the text are still empty (what the user typed
  // before the start got here wins), and says "Draft restored" in the
  // status bar until the next change or send.
  void RestoreNewestDraft();
  // Removes the form's draft from the disk; the form keeps its texts and
  // takes a fresh id, so that a change starts a new draft.
  void DeleteDraft();
  // Fills To, Subject and the text as the program does (from a draft, a
  // mail link). Until the user edits them (FormEdits), FormDraft gives
  // these texts without reading the fields back: a quit then never waits
  // for the display to lay out a long text it was given.
  void Fill(const BString& to, const BString& subject, const BString& text);
  // The form's To, Subject and text under its draft id.
  Draft FormDraft() const;
  const BString& DraftId() const { return fDraftId; }

  // The texts restored from an archive; empty in a fresh view.
  BString fSavedServer;
  BString fSavedPort;
  BString fSavedFrom;
  BString fSavedTo;
  BString fSavedSubject;
  BString fSavedMsg;
  // The view's own configuration, owned; the application overwrites it,
  // under the window's lock, when new settings arrive.
  BMessage* fConfig;
  // True in a view made from an archive; never changes.
  bool fRestored;

  // Valid once AttachedToWindow has run; owned by the view tree.
  BDragger* fDragger = nullptr;
  BTextView* fMsgView = nullptr;
  BTextControl* fFromField = nullptr;
  BTextControl* fToField = nullptr;
  BTextControl* fSubjectField = nullptr;
  BTextControl* fServerField = nullptr;
  BTextControl* fPortField = nullptr;
  BStatusBar* fStatusBar = nullptr;
  BMenuField* fServerMenuField = nullptr;
  // The recipient menu field; it may have been taken out of the form (and
  // gone) when the People folder's read ends.
  BMenuField* fRecipientField = nullptr;

 private:
  // When the drafts folder cannot be used, says so in the status bar (in
  // the failure colour) and keeps MSG_DRAFT_FAILED from saying more.
  void SayWhyDraftsAreOff();
  struct Layout;

  void AddTextFields(const Layout& l);
  void AddRecipientMenu(const Layout& l);
  // Fills the recipient menu and the To field's completions with the
  // people the reader has read, says in the status bar how many the
  // folder's bound left out, if any, and ends the reader; reads again
  // when the folder changed meanwhile.
  void PeopleRead();
  // Starts reading the People folder, or, while a read runs, has it read
  // once more after that one.
  void ReadPeople();
  bool HasChild(const BView* child) const;
  void AddServerMenu(const Layout& l);
  void AddMessageText(const Layout& l);
  void AddStatusBar(const Layout& l);
  void AddButtons(const Layout& l);
  void AddDragger();
  void SetFirstTexts();
  void ShowAbout();
  void SendAndQuit();
  // SendRequested, then the draft: removed after a success, kept after a
  // failure.
  bool Send();
  // On MSG_DRAFT_TICK: notes the user's edits, hands a form still for
  // kDraftQuiet to the keeper.
  void CheckDraft();
  // The user's edits of To, Subject and the text (see UserEdits).
  uint64 FormEdits() const;
  // The form changed now: kept once it has been still, and no longer
  // "Draft restored".
  void NoteChange();
  void FillFromDraft(const Draft& draft);
  void LoadArchivedDraft();

  std::unique_ptr<DraftKeeper> fKeeper;
  BString fDraftId;
  Draft fKept;                   // what the disk holds (or what was sent)
  std::optional<Draft> fFilled;  // what Fill set, while FormEdits is still fFilledEdits
  uint64 fFilledEdits = 0;
  uint64 fSeenEdits = 0;  // FormEdits at the last tick
  bool fUnkept = false;   // changed since the form was last kept
  std::chrono::steady_clock::time_point fChangedAt;
  bool fShowsRestored = false;
  bool fDraftFailureShown = false;
  // For an account that logs in: refuses what cannot be used and finds
  // the password (asking the user when no source has it). False, with the
  // failure shown, when the send cannot go on.
  bool FindPassword(const MsmtpAccount& account, SecretText* password, bool* remember);
  // Stores the password the user asked to remember in the keyring, after
  // a send that worked; a warning alert says so when the keyring refuses.
  void KeepPassword(const MsmtpAccount& account, const SecretText& password);
  // Keeps the message the server took (its header block, text and
  // transfer encoding as the delivery sent them) in the sent folder,
  // unless the configuration turns that off; a warning alert says why
  // when it cannot be kept.
  void KeepSentCopy(std::string_view header, std::string_view body, bool quotedPrintable);
  // A failure that is no reply of the server: the status bar and a stop
  // alert show text. Returns false.
  bool SendFailure(const std::string& text);
  // The end of a delivery in the status bar, and an alert where the
  // outcome asks for one (returning when it is closed). True when sent.
  bool ShowOutcome(const DeliveryOutcome& outcome);

  bool ReadyToSend(OutgoingMail& mail);
  // Shows text as the end of a send that never started; returns false.
  bool StopBeforeSending(const char* text);

  // Reads the People folder while the view is attached and the read has
  // not ended; going with the view, it stops the read.
  std::unique_ptr<PeopleReader> fPeopleReader;
  // Tells the view of changes in the People folder, so that the menu
  // follows the folder while the program runs.
  std::unique_ptr<NodeMonitor> fPeopleMonitor;
  bool fPeopleChanged = false;  // since the running read began
};
