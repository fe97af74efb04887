// SPDX-License-Identifier: MIT
// The compose form: From, To, Subject, Server and Port fields (and Cc
// and Bcc below To when they are asked for), the message text, the progress bar of a send, the send buttons,
// the recipient and server menus and the replicant handle; under the
// message text, once a file is attached, the attachments (AttachmentList).
//
// It lives as the main window's content view ("MainView"), or restored
// from an archive as a replicant in another program's shelf, where it keeps
// sending mail by itself on that window's thread. The children are made in
// AttachedToWindow, so a restored view builds the same form as a fresh one.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/DraftStore.h"
#include "delivery/Outbox.h"
#include "platform/app/BMessage.h"
#include "platform/interface/BView.h"
#include "platform/support/BString.h"

class AttachmentList;
class BDragger;
struct DeliveryOutcome;
class BMenu;
class DraftKeeper;
struct DroppedAddresses;
class OutgoingMail;
class BMenuField;
class BMenuItem;
class NodeMonitor;
class PeopleReader;
class BStatusBar;
class BTextControl;
class BTextView;
class SecretText;
struct MsmtpAccount;

class BFile;

class VelmoView : public BView {
 public:
  // The most bytes of UTF-8 the message text holds. A paste (or drop, or
  // key) that would make it longer, or a paste with a word too long to
  // lay out (B_MAX_UNBROKEN_RUN), is refused, with the text left as it
  // was and the bound said in the status bar. The bound keeps every edit,
  // layout and read of the text within a few seconds, and a draft of it
  // within what DraftStore reads back.
  static constexpr int32 kMaxMessageBytes = 4 * 1024 * 1024;
  // How long a replicant in another program waits for the running Velmo
  // to take its word that a mail waits in the outbox.
  static constexpr int kHandOverWaitMs = 1000;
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
  // "from", "to", "subject", "server", "port" and "msg" (and "cc" and
  // "bcc" while the Cc and Bcc lines show), the attached files as
  // "attachment" messages (DraftStore::AddAttachments), and the form's
  // draft id as "draft". Always B_OK.
  // For an attached view only: the texts are read from its fields.
  status_t Archive(BMessage* archive, bool deep = true) const override;
  // A new view built from the archive (no check of the archive).
  static BArchivable* Instantiate(BMessage* archive);

  // Besides the form's commands: MSG_ATTACH_FILES (Attach), a drop
  // (B_SIMPLE_DATA) whose "text/uri-list" names local files (Attach), one
  // of recipients (AddRecipients; any other drop is swallowed),
  // MSG_REMOVE_ATTACHMENT ("index": a row).
  void MessageReceived(BMessage* message) override;
  void AttachedToWindow() override;

  // Sends the form's content through a DeliveryJob (the whole SMTP
  // exchange), showing its steps in the status bar and its outcome there
  // and in an alert; blocks the window's thread until it ends. Before the
  // first byte goes out the mail is written to the outbox and the form's
  // draft removed; once the job has ended, before its outcome shows, the
  // mail leaves the outbox, and after a failure the form's draft is
  // written back first. But a failure for now, while the configuration's
  // QueueWhenUnreachable is on, keeps the mail in the outbox for the
  // OutboxSender (MSG_OUTBOX_QUEUED to the application), and no draft: the
  // failure shows as ever, under the label "Queued, will retry". True when
  // the server accepted the message, which is then kept in the sent
  // folder (KeepSentCopy).
  bool SendRequested();
  // Shows a failure in the status bar, in the failure colour.
  void StatusError(const char* text);
  // Shows what became of a mail the last session left in the outbox
  // (MSG_OUTBOX_REPORT): in the status bar, in the failure colour when
  // `failed`, else in the success colour.
  void ShowOutboxReport(const char* text, bool failed);
  // Puts the status bar back as a fresh form shows it: "Sending
  // indicator", empty bar, no text beside it (a form that something else
  // replaced says nothing of the mail before).
  void ShowIdleStatus();
  // Shows the server's reply in a stop alert; returns when it is closed.
  void MsgErreur(const char* reply);

  // Makes one labelled text field and adds it as the last child, or
  // before the child `before` when it is given.
  BTextControl* AddField(BRect frame, const char* name, const char* label, int32 divider, uint32 resizingMode,
                         BView* before = nullptr);
  // Appends "Default", one item per msmtp account other than the default
  // one, a separator and one item per stored server to the menu of
  // `field`.
  void AddMenu(BMenuField* field);
  // Appends to `items` (which then own them) the items of the msmtp
  // accounts other than the default one, in the file's order, labelled by
  // name and carrying the account's host, port and "from".
  void AddAccountItems(std::vector<BMenuItem*>* items);
  // Empties the server menu and fills it again from fConfig.
  void RebuildServerMenu();
  // Turns the spell checking of the message text and the Subject on or
  // off as fConfig says, in the language it names (SpellingLanguage).
  void UpdateSpelling();

  // Drafts (see DraftStore). The form hands its draft to a DraftKeeper
  // about a second after the last change; these act at once, on the
  // window's thread, and return when the disk is written.
  //
  // Keeps the form as its draft now, or removes the draft of an empty
  // form (quitting, before another draft replaces the form).
  void KeepDraftNow();
  // Keeps the form, then gives it a fresh draft id and no attachments, so
  // that what fills it next (a mail link) leaves the old draft on disk.
  void StartNewDraft();
  // Keeps the form, then fills To, Subject, the text and the attachments
  // from the draft `id` and takes its id. False (the form unchanged) when it cannot be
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
  // Fills To, Subject, the text, Cc and Bcc as the program does (from a
  // draft, a mail link), showing the Cc and Bcc lines when `cc` or `bcc`
  // is not empty. Until the user edits them (FormEdits), FormDraft gives
  // these texts without reading the fields back: a quit then never waits
  // for the display to lay out a long text it was given.
  void Fill(const BString& to, const BString& subject, const BString& text, const BString& cc = BString(),
            const BString& bcc = BString());
  // The form's To, Cc, Bcc, Subject, text and attachments under its draft
  // id. A form
  // whose only text is that of a new form (NewFormText of no body: the
  // signature) gives an empty text, so that it counts as empty.
  Draft FormDraft() const;
  // The text of a new form (a first start, a mail link): `body`, then,
  // when the configuration holds a signature, a line "-- " and the
  // signature (after an empty line when there is a body). Without a
  // signature, `body` alone.
  BString NewFormText(const BString& body) const;
  const BString& DraftId() const { return fDraftId; }

  // The Cc and Bcc lines, below To. They are made the first time they
  // show; until then the form has exactly the views and frames it has
  // without them. Showing them makes the main window (a replicant: the
  // view itself) taller by kCopyLinesHeight, moving the fields below To
  // down by it, so the message text keeps its height; hiding them undoes
  // that.
  static constexpr float kCopyLinesHeight = 44;
  void ShowCopyLines(bool show);
  // View > "Cc and Bcc": shows the lines, or hides them while both are
  // empty (with an address in one they stay).
  void ToggleCopyLines();
  bool CopyLinesShown() const { return fCopyLinesShown; }
  // What the lines and the attachments add to the view's height now (0,
  // kCopyLinesHeight, AttachmentList::kHeight or both), readable from any
  // thread and after the view has gone: the frame the settings keep is the
  // window's without it, so that the next start, which shows them only
  // when asked, opens the window as it was.
  using HeightRecord = std::shared_ptr<const std::atomic<float>>;
  HeightRecord AddedHeight() const { return fAddedHeight; }

  // Attaches the files at `paths` (absolute), each as it is now, in their
  // order; one attached already stays once. Those that cannot be attached
  // are named with the reason in the status bar. The first attachment
  // shows the list under the message text, which makes the main window (a
  // replicant: the view itself) taller by AttachmentList::kHeight; the
  // message text keeps its height. Removing the last one undoes that.
  void Attach(const std::vector<std::string>& paths);
  // The attached files (none while the list was never made).
  std::vector<DraftAttachment> Attachments() const;

  // The texts restored from an archive; empty in a fresh view.
  BString fSavedServer;
  BString fSavedPort;
  BString fSavedFrom;
  BString fSavedTo;
  BString fSavedSubject;
  BString fSavedMsg;
  BString fSavedCc;
  BString fSavedBcc;
  std::vector<DraftAttachment> fSavedAttachments;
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
  // Null until the Cc and Bcc lines first show; then owned by the view
  // tree (hidden, not removed, while the lines are hidden).
  BTextControl* fCcField = nullptr;
  BTextControl* fBccField = nullptr;
  BStatusBar* fStatusBar = nullptr;
  BMenuField* fServerMenuField = nullptr;
  // The recipient menu field; it may have been taken out of the form (and
  // gone) when the People folder's read ends.
  BMenuField* fRecipientField = nullptr;
  // Null until the first file is attached; then owned by the view tree
  // (hidden, not removed, while nothing is attached).
  AttachmentList* fAttachments = nullptr;

 private:
  // When the drafts folder cannot be used, says so in the status bar (in
  // the failure colour) and keeps MSG_DRAFT_FAILED from saying more.
  void SayWhyDraftsAreOff();
  struct Layout;

  void AddTextFields(const Layout& l);
  // Shows or hides the lines within the view's present height: the fields
  // below To and the message text move by their height.
  void PlaceCopyLines(bool show);
  void AddCopyLines();
  // Grows the window (or the replicant) and places the attachments, or
  // undoes that (see Attach).
  void ShowAttachments(bool show);
  // Shows or hides the list within the view's present height: the message
  // text gives it its height.
  void PlaceAttachments(bool show);
  // Puts `files` in the list as they were recorded, in place of what it
  // holds, showing or hiding it.
  void SetAttachments(const std::vector<DraftAttachment>& files);
  void TakeDrop(const BMessage* drop);
  // Adds what a drop carries to the address lines, after what they hold:
  // the addresses of contacts to the line a pick of the recipient menu
  // would fill (RecipientTarget), those of links to To, Cc and Bcc as the
  // link names them. A link with Cc or Bcc shows their lines.
  void AddRecipients(const DroppedAddresses& dropped);
  // Removes the attachment of row `index` (MSG_REMOVE_ATTACHMENT).
  void RemoveAttachment(int32 index);
  // Where a pick of the recipient menu goes: the address line (To, Cc or
  // Bcc) that has the focus, or had it when the menu was opened; To when
  // the focus is elsewhere (From, Subject, Server, Port, the message text)
  // or nowhere yet.
  BTextControl* RecipientTarget() const;
  // The text of a Cc or Bcc field; "" while it has not been made.
  static BString CopyText(const BTextControl* field);
  void AddRecipientMenu(const Layout& l);
  // Fills the recipient menu and the address fields' completions with the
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
  // File > Send later: the form's mail goes into the outbox, untried, for
  // the OutboxSender (MSG_OUTBOX_QUEUED to the application); the status
  // bar says "Queued", the form's draft goes and the form is cleared.
  // What keeps a send from starting (no recipient, a bad address, the
  // character set's question) keeps it from the outbox in the same words.
  void SendLater();
  // Tells the OutboxSender that a mail waits in the outbox: Velmo's own
  // (MSG_OUTBOX_QUEUED to the application), or, from a replicant in
  // another program, the running Velmo's through its hand-over, waited
  // for at most kHandOverWaitMs on this thread. Without a running Velmo
  // nothing is told: its next start sends what the outbox holds.
  void TellOutboxSender() const;
  // Empties To, Subject and the text under a fresh draft id: the next
  // mail's form.
  void ClearForm();
  // The port of the Port field (see SendRequested).
  uint16 FormPort() const;
  // The mail of the form's fields as they are, in the configured
  // character set; it views the text, so it lives no longer than an edit.
  OutgoingMail FormMail() const;
  // Whether the mail of a send that ended in `outcome` stays queued.
  bool KeepsQueued(const DeliveryOutcome& outcome) const;
  // Leaves the mail in the outbox, with its failure noted, for the
  // OutboxSender, and tells the application.
  void StayQueued(const DeliveryOutcome& outcome, Outbox::Held* stored);
  // The mail's way out of the outbox once its job has ended (see
  // SendRequested).
  void LeaveOutbox(bool sent, Outbox::Held* stored);
  // Puts the mail into the outbox (held in `*stored`), stamped now, for
  // the server of the form at `port`, with the form's draft, its files
  // read and encoded into the outbox's file as it is written; stores in
  // `*outgoing` the mail as the outbox holds it (Outbox::Put) and, with
  // `body`, opens that on its body; and removes the form's draft. False, with
  // the failure shown (an unreadable file named in the status bar), when
  // the outbox cannot take it; nothing is then left there.
  bool StoreInOutbox(const OutgoingMail& mail, uint16 port, OutboxMail* outgoing, Outbox::Held* stored,
                     BFile* body = nullptr);
  // No draft, under the form's id: what the disk holds once the outbox
  // took the draft.
  Draft EmptyDraft() const;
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
  // For an account that logs in with an OAuth2 token: finds it
  // (MsmtpPassword::FindToken), else signs in (SignIn). False, with the
  // failure shown, when neither gives one.
  bool FindToken(const MsmtpAccount& account, SecretText* token);
  // Velmo's own sign-in in the browser (OAuth2SignIn.h), for an account
  // that logs in with OAuth2 and has no token source: stores the access
  // token in `*token`. False, with the failure shown, when there is none.
  bool SignIn(const MsmtpAccount& account, SecretText* token);
  // Stores the password the user asked to remember in the keyring, after
  // a send that worked; a warning alert says so when the keyring refuses.
  void KeepPassword(const MsmtpAccount& account, const SecretText& password);
  // Keeps the message the server took, as it stores it (the mail's
  // header block and the body copied from the outbox's file `body`, open
  // still though the file has left the outbox), with its envelope, in the
  // sent folder, unless the configuration turns that off; a warning alert
  // says why when it cannot be kept.
  void KeepSentCopy(const OutboxMail& mail, BFile* body);
  // A failure that is no reply of the server: the status bar and a stop
  // alert show text, and the alert shows the server's reply below it when
  // one is given. Returns false.
  bool SendFailure(const std::string& text, const std::string& reply = "");
  // The stop alert "Sending failed" with text, and the server's reply
  // below it when one is given; returns when it is closed.
  void FailureAlert(const std::string& text, const std::string& reply = "");
  // The end of a delivery in the status bar, and an alert where the
  // outcome asks for one (returning when it is closed); `queued`: a
  // failure whose mail waits in the outbox. True when sent.
  bool ShowOutcome(const DeliveryOutcome& outcome, bool queued);

  bool ReadyToSend(OutgoingMail& mail);
  // Shows text as the end of a send that never started; returns false.
  bool StopBeforeSending(const char* text);

  // Reads the People folder while the view is attached and the read has
  // not ended; going with the view, it stops the read.
  std::unique_ptr<PeopleReader> fPeopleReader;
  // The addresses of the People folder once read, for the completions of
  // Cc and Bcc made later; null until then.
  std::shared_ptr<const std::vector<std::string>> fAddresses;
  bool fCopyLinesShown = false;
  bool fAttachmentsShown = false;
  std::shared_ptr<std::atomic<float>> fAddedHeight = std::make_shared<std::atomic<float>>(0.0f);
  // Sets fAddedHeight from what shows now.
  void RecordAddedHeight();
  // Tells the view of changes in the People folder, so that the menu
  // follows the folder while the program runs.
  std::unique_ptr<NodeMonitor> fPeopleMonitor;
  bool fPeopleChanged = false;  // since the running read began
};
