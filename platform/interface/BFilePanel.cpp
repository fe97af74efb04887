// SPDX-License-Identifier: MIT
#include "platform/interface/BFilePanel.h"

#include "platform/interface/qt/FilePanelPeer.h"

// Forwards to a FilePanelPeer that lives exactly as long as the panel.
BFilePanel::BFilePanel(BMessenger target, const BMessage& message)
    : fPeer(std::make_unique<FilePanelPeer>(target, message)) {}

// Defined here because unique_ptr needs the complete FilePanelPeer to delete it.
BFilePanel::~BFilePanel() = default;

void BFilePanel::Show(const char* title) { fPeer->Show(title ? title : ""); }
