// SPDX-License-Identifier: MIT
// The command codes by which Velmo's widgets, windows and application talk.
// Each is the `what` of a BMessage; the platform's own codes
// (B_QUIT_REQUESTED, B_ABOUT_REQUESTED, B_SIMPLE_DATA) come from
// platform/app/AppDefs.h.
#pragma once

#include "platform/support/SupportDefs.h"

enum : uint32 {
  MSG_SERVER_SELECTED = 76,                      // server menu item -> VelmoView; "server", "port" (strings)
  MSG_SEND = 77,                                 // "S E N D" -> VelmoView
  MSG_ARGUMENT = 78,                             // Velmo::ArgvReceived -> VelmoWindow; "Argument" (string)
  MSG_SEND_AND_QUIT = 79,                        // "S E N D  &  Q U I T" -> VelmoView
  MSG_FRAME_CHANGED = 81,                        // VelmoWindow moved or resized -> Velmo
  MSG_RECIPIENT_SELECTED = 82,                   // recipient menu item -> VelmoView; "email" (string)
  MSG_ADD_CONTACT = 83,                          // Preferences > Add new contact -> VelmoWindow
  MSG_OPEN_CONFIG = 84,                          // Preferences > Configuration -> VelmoWindow -> Velmo
  MSG_PEOPLE_READ = 85,                          // the People folder's reader thread -> VelmoView, when done
  MSG_ADD_SERVER = 103,                          // ConfigWindow "Add"
  MSG_MODIFY_SERVER = 104,                       // ConfigWindow "Modify"
  MSG_REMOVE_SERVER = 105,                       // ConfigWindow "Remove"
  MSG_SERVER_LIST_INVOKED = 106,                 // ConfigWindow server list, double-click or Enter
  MSG_SETTINGS = 110,                            // the configuration message; ConfigWindow Save -> Velmo
  MSG_CONFIG_CLOSED = 111,                       // ConfigWindow destructor -> Velmo
  MSG_ENCODING_SELECTED = 112,                   // ConfigWindow "Text encoding" menu item
  MSG_MIME_TOGGLED = 150,                        // ConfigWindow check box; has no handler of its own
  MSG_SAVE_CONFIG = four_char_code("SAVE"),      // ConfigWindow "Save"
  MSG_DRAFT_TICK = four_char_code("DTck"),       // DraftKeeper -> VelmoView, every quarter second
  MSG_DRAFT_FAILED = four_char_code("DFal"),     // DraftKeeper -> VelmoView, a draft not written
  MSG_RESTORE_DRAFT = four_char_code("DRst"),    // Velmo (start without a link) -> VelmoWindow
  MSG_OPEN_DRAFT = four_char_code("DOpn"),       // File > Drafts item -> VelmoWindow; "id" (string)
  MSG_DELETE_DRAFT = four_char_code("DDel"),     // File > Delete draft -> VelmoWindow
  MSG_DRAFTS_CHANGED = four_char_code("DChg"),   // DraftKeeper -> VelmoView -> its window, a draft written
  MSG_SEND_OUTBOX = four_char_code("OSnd"),      // Velmo (start) -> OutboxSender: send what is left
  MSG_OUTBOX_REPORT = four_char_code("ORpt"),    // OutboxSender -> VelmoWindow; "text", "failed" (bool)
  MSG_OPEN_OUTBOX = four_char_code("OOpn"),      // File > Outbox -> VelmoWindow -> Velmo
  MSG_OUTBOX_CLOSED = four_char_code("OCls"),    // OutboxWindow destructor -> Velmo
  MSG_OUTBOX_CHANGED = four_char_code("OChg"),   // a report, or the window's timer -> Velmo -> OutboxWindow
  MSG_OUTBOX_SEND_NOW = four_char_code("OSNw"),  // OutboxWindow "Send now" -> OutboxSender
  MSG_OUTBOX_DELETE = four_char_code("ODel"),    // OutboxWindow "Delete"
  MSG_TOGGLE_COPY_LINES = four_char_code("CcBc"),  // View > Cc and Bcc -> VelmoWindow
  MSG_SEND_LATER = four_char_code("OLtr"),         // File > Send later (Ctrl+Shift+Return) -> VelmoView
  MSG_OUTBOX_QUEUED = four_char_code("OQue"),      // VelmoView -> Velmo -> OutboxSender: a mail waits
  MSG_NET_CHANGED = four_char_code("ONet"),        // OutboxSender's network watch -> itself
  MSG_PEOPLE_CHANGED = four_char_code("PChg"),     // the People folder's monitor -> VelmoView, after changes
  MSG_LANGUAGE_SELECTED = four_char_code("SLng"),  // ConfigWindow's dictionary menu; "language" (string)
  MSG_OUTBOX_FOLDER_CHANGED = four_char_code("OFld"),  // the outbox folder's monitor -> OutboxWindow
  MSG_ATTACH_FILES = four_char_code("AtFl"),  // -> VelmoView; "path" (strings, absolute): attach each file
  MSG_CHOOSE_FILES = four_char_code("AtCh"),  // File > Attach file... -> VelmoWindow: the file chooser
  MSG_REMOVE_ATTACHMENT = four_char_code("AtRm"),  // a row's Remove or Delete -> VelmoView; "index" (int32)
};

// The application's signature, also its replicants' "add_on".
inline constexpr char kVelmoSignature[] = "application/x-vnd.Velmo";
// The argument that a replicant in another program hands over to the
// running Velmo (SingleLaunch::HandOver) once it has put a mail into the
// outbox; Velmo passes it on as MSG_OUTBOX_QUEUED. A command line cannot
// give it: an argument that begins with "-" is refused as an option first.
inline constexpr char kOutboxQueuedArgument[] = "--outbox-queued";
