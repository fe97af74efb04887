// SPDX-License-Identifier: MIT
#include "platform/interface/BShelf.h"

#include <algorithm>
#include <cmath>

#include "platform/interface/BDragger.h"
#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/qt/PeerMessages.h"
#include "platform/interface/qt/ViewPeer.h"
#include "platform/storage/AtomicWrite.h"
#include "platform/storage/BFile.h"

namespace {

// The store: what kStoreCode, one kStoreField archive per replicant.
constexpr uint32 kStoreCode = four_char_code("VSHF");
constexpr const char* kStoreField = "replicant";
// A handle's request to remove its replicant, with kReplicantId.
constexpr uint32 kRemoveReplicant = four_char_code("_RRM");
constexpr const char* kReplicantId = "id";
// No replicant is larger than this on either side.
constexpr float kMaxExtent = 8192;

// Edges are checked as well as the size, because a small frame can lie absurdly far out: left
// 2000000 and right 2000100 is only 100 wide but is refused. A frame with right less than left has
// a negative width and is refused too.
bool IsSensible(BRect frame) {
  const float edges[] = {frame.left, frame.top, frame.right, frame.bottom};
  if (!std::all_of(std::begin(edges), std::end(edges),
                   [](float e) { return std::isfinite(e) && std::fabs(e) <= 1e6f; }))
    return false;
  return frame.Width() >= 0 && frame.Height() >= 0 && frame.Width() <= kMaxExtent &&
         frame.Height() <= kMaxExtent;
}

// The view that `archive` builds, or null (the object is deleted when it
// is no view or its frame is absurd).
BView* BuildView(BMessage* archive) {
  BArchivable* object = instantiate_object(archive);
  // A null object casts to null and falls through to the delete, which does nothing for null, so a
  // failed build needs no branch of its own.
  auto* view = dynamic_cast<BView*>(object);
  if (view && IsSensible(view->Frame())) return view;
  delete object;
  return nullptr;
}

}  // namespace

BShelf::BShelf(const char* storePath, BView* view) : BHandler("shelf"), fStorePath(storePath), fView(view) {
  // Must come first: AddHandler gives this handler its looper, and Load() makes removal messengers
  // from Looper(). The view's peer must already exist, as the next line uses it.
  view->Window()->AddHandler(this);
  view->Peer()->AcceptReplicants(BMessenger(this, view->Window()));
  Load();
}

BShelf::~BShelf() {
  // The looper is null when the shelf is no longer among a window's handlers; then there is
  // nothing to leave.
  if (BLooper* looper = Looper()) looper->RemoveHandler(this);
}

void BShelf::MessageReceived(BMessage* message) {
  switch (message->what) {
    case kReplicantDropped: {
      const void* bytes = nullptr;
      ssize_t size = 0;
      BMessage archive;
      BPoint where;
      // The order matters: FindData fills `bytes` and `size` before Unflatten reads them. If one
      // step fails, the drop is ignored and the shelf stays as it was.
      if (message->FindData(kReplicantArchive, B_RAW_TYPE, 0, &bytes, &size) == B_OK &&
          message->FindPoint(kReplicantWhere, &where) == B_OK &&
          archive.Unflatten(static_cast<const char*>(bytes), size) == B_OK) {
        AddReplicant(&archive, where);
      }
      break;
    }
    case kRemoveReplicant:
      RemoveRequested(message);
      break;
    default:
      BHandler::MessageReceived(message);
  }
}

status_t BShelf::AddReplicant(BMessage* archive, BPoint where) {
  BView* view = BuildView(archive);
  if (!view) return B_BAD_VALUE;
  // Moved before it is adopted and saved, so the stored archive holds the drop position. Load()
  // does not move views, so they come back there.
  view->MoveTo(where);
  Adopt(view);
  Save();
  return B_OK;
}

bool BShelf::DeleteReplicant(BView* replicant) {
  // The pointer is only compared here, so one that is not on this shelf is refused without being
  // touched.
  auto it = std::find_if(fReplicants.begin(), fReplicants.end(),
                         [&](const Replicant& r) { return r.view == replicant; });
  if (it == fReplicants.end()) return false;
  // The entry goes before the view is deleted, since Save() archives each view still listed.
  fReplicants.erase(it);
  delete replicant;  // leaves the view tree as it goes
  Save();
  return true;
}

BView* BShelf::ReplicantAt(int32 index) const {
  if (index < 0 || index >= CountReplicants()) return nullptr;
  return fReplicants[size_t(index)].view;
}

// A replicant whose Archive() fails is left out of the store. Unbuilt archives go last, so a store
// of A, B, C in which B could not be built is written back as A, C, B.
status_t BShelf::Save() const {
  BMessage store(kStoreCode);
  for (const Replicant& replicant : fReplicants) {
    BMessage archive;
    if (replicant.view->Archive(&archive, true) == B_OK) store.AddMessage(kStoreField, &archive);
  }
  for (const BMessage& archive : fUnbuilt) store.AddMessage(kStoreField, &archive);
  const std::string bytes = store.Flatten();
  return write_file_atomically(fStorePath.c_str(), bytes.data(), bytes.size());
}

void BShelf::Load() {
  BMessage store;
  BFile file(fStorePath.c_str(), B_READ_ONLY);
  // Opening, parsing and the message code must all be right before anything is adopted; otherwise
  // the shelf starts empty. Loading does not write the store.
  if (file.InitCheck() != B_OK || store.Unflatten(&file) != B_OK || store.what != kStoreCode) return;
  BMessage archive;
  for (int32 i = 0; store.FindMessage(kStoreField, i, &archive) == B_OK; i++) {
    // `archive` is reused on each pass, so fUnbuilt keeps a copy. One archive that fails does not
    // stop those after it.
    if (BView* view = BuildView(&archive)) Adopt(view);
    else fUnbuilt.push_back(archive);
  }
}

void BShelf::Adopt(BView* view) {
  fView->AddChild(view);
  // Ids only count up while the shelf lives, so a late removal request cannot hit a newer
  // replicant. They are not stored; after a restart they begin at 1 again.
  fReplicants.push_back(Replicant{fNextId++, view});
  OfferRemoval(fReplicants.back());
}

void BShelf::OfferRemoval(const Replicant& replicant) {
  BMessage request(kRemoveReplicant);
  request.AddInt32(kReplicantId, replicant.id);
  // Looks at the replicant's direct children and skips handles that target some other view. Each
  // handle found gets the same request, carrying this replicant's id.
  for (int32 i = 0; i < replicant.view->CountChildren(); i++) {
    auto* handle = dynamic_cast<BDragger*>(replicant.view->ChildAt(i));
    if (handle && handle->Target() == replicant.view)
      handle->OfferRemoval(BMessenger(this, Looper()), request);
  }
}

void BShelf::RemoveRequested(const BMessage* request) {
  const int32 id = request->FindInt32(kReplicantId);
  auto it =
      std::find_if(fReplicants.begin(), fReplicants.end(), [&](const Replicant& r) { return r.id == id; });
  // Two requests for one replicant are harmless: the second finds no such id and is ignored.
  if (it != fReplicants.end()) DeleteReplicant(it->view);
}
