// SPDX-License-Identifier: MIT
#include "platform/app/BMessage.h"

#include <atomic>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/support/PackedValues.h"

// Values are kept in memory in the flattened byte order, so Flatten and
// Find copy bytes as they are; the format's order is the host's.
static_assert(std::endian::native == std::endian::little, "the flattened message format is little-endian");

namespace {

// Each nested message starts with these bytes as well, since it is stored as a complete flattened
// message.
constexpr char kMagic[4] = {'V', 'M', 'S', 'G'};
// Parse takes this number and no other, so raising it makes data written before unreadable
// (B_BAD_DATA).
constexpr uint32 kVersion = 1;
// magic, version, what, field count
constexpr size_t kHeaderSize = 16;
// name length, type, value count: the least a field takes
constexpr size_t kMinFieldSize = 12;

// The size every value of a fixed-size type has, or 0 for variable sizes.
size_t FixedSize(type_code type) {
  // A type listed here must have the size that its Add method writes: ValidValue enforces it, and
  // FindFixed relies on it when it copies without looking at the stored size.
  switch (type) {
    case B_INT32_TYPE:
      return sizeof(int32);
    case B_INT64_TYPE:
      return sizeof(int64);
    case B_BOOL_TYPE:
      return 1;
    case B_FLOAT_TYPE:
      return sizeof(float);
    case B_RECT_TYPE:
      return 4 * sizeof(float);
    case B_POINT_TYPE:
      return 2 * sizeof(float);
    default:
      return 0;
  }
}

// Reads untrusted bytes; every read checks what remains first.
struct Reader {
  // Points into the caller's buffer, which must outlive the reader and every view taken from it.
  const char* data;
  size_t left;

  // Comparing with what is left, rather than adding to the pointer, keeps a huge size from
  // wrapping around. A failed read moves nothing and leaves `out` unset.
  bool Read(size_t size, const char** out) {
    if (size > left) return false;
    *out = data;
    data += size;
    left -= size;
    return true;
  }
  bool ReadUint32(uint32* value) {
    const char* bytes;
    if (!Read(sizeof(*value), &bytes)) return false;
    // Copied bytewise because the position need not be aligned: after the 16-byte header, a name
    // of 3 bytes puts its field's type at offset 23.
    std::memcpy(value, bytes, sizeof(*value));
    return true;
  }
  // A value: its size, then its bytes.
  bool ReadValue(std::string_view* value) {
    uint32 size;
    const char* bytes;
    // The bytes 02 00 00 00 'h' 'i' give the view "hi" and use up 6 bytes. When the size reads but
    // the bytes are missing, the reader has already moved past the size; Parse gives up at that
    // point.
    if (!ReadUint32(&size) || !Read(size, &bytes)) return false;
    *value = std::string_view(bytes, size);
    return true;
  }
};

void AppendUint32(std::string& out, uint32 value) {
  // The host's bytes are the format's bytes (see the static_assert): 300 goes out as 2C 01 00 00.
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A message's fields, and each field, are shared by the copies of the
// message until one of them changes it. `holders` counts them; it is
// atomic, since copies go to other threads (a posted message is a copy).
// A holder that sees itself the only one (an acquire load, after every
// other holder's release when it let go) may change the thing in place.
template <typename Shared>
Shared* Share(Shared* shared) {
  // Relaxed order is enough, because the caller's own hold keeps the count above zero meanwhile.
  // Null, a message without fields, passes through.
  if (shared) shared->holders.fetch_add(1, std::memory_order_relaxed);
  return shared;
}

template <typename Shared>
void Release(Shared* shared) {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last hold. The
  // acquire half makes the other holders' earlier use visible before the delete.
  if (shared && shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared;
}

// `*shared` alone, copied first when others hold it too.
template <typename Shared>
Shared& Own(Shared*& shared) {
  // `shared` must not be null. With two holders, the copy starts with a count of 1, the original
  // drops to 1, and the caller's pointer moves to the copy. The copy is made before the release,
  // since the release may delete the original if the other holder has let go by then.
  if (shared->holders.load(std::memory_order_acquire) != 1) {
    Shared* own = new Shared(*shared);
    Release(shared);
    shared = own;
  }
  return *shared;
}

}  // namespace

// The values of a field lie end to end in one buffer (see PackedValues):
// a settings file's ninety thousand server names take one allocation. A
// copy of the message that changes another field (the window's frame)
// leaves this one shared.
struct BMessage::Field {
  // The count starts with the creator's hold, so Data::Add stores a new field without calling
  // Share.
  std::atomic<int32> holders{1};
  std::string name;
  type_code type;
  PackedValues values;

  Field(const char* fieldName, type_code fieldType)
      : name(fieldName), type(fieldType), values(FixedSize(fieldType)) {}
  // A copy has one holder, the message data that made it.
  Field(const Field& other) : name(other.name), type(other.type), values(other.values) {}
  Field& operator=(const Field&) = delete;
};

// A copy shares the fields (see Share).
struct BMessage::Data {
  std::atomic<int32> holders{1};
  // In the order the names were added, which Flatten and the lookup by position follow. Each
  // pointer here stands for one hold on its field.
  std::vector<Field*> fields;
  // Looked up by a name's text, without making a string of it.
  struct NameHash {
    using is_transparent = void;
    // Stored strings and looked-up views both pass through this one function, so equal text hashes
    // equally.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  // Maps a name to its position in `fields`. Add and Remove change both together; code that
  // changes one alone breaks every later lookup.
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index;

  Data() = default;
  // A copy has one holder, the message that made it.
  Data(const Data& other) : fields(other.fields), index(other.index) {
    // Copying the vector copied only pointers. Each needs a hold of its own, because the
    // destructor of either Data releases all of its fields.
    for (Field* field : fields) Share(field);
  }
  Data& operator=(const Data&) = delete;
  ~Data() {
    for (Field* field : fields) Release(field);
  }

  const Field* Find(const char* name) const {
    auto it = index.find(std::string_view(name));
    return it == index.end() ? nullptr : fields[it->second];
  }
  // The name must be present: the result of the search is used unchecked. Callers have found the
  // field beforehand, and the copy made by Mutable keeps the positions.
  size_t PositionOf(const char* name) const { return index.find(std::string_view(name))->second; }
  // The field at `position`, to change.
  Field& At(size_t position) { return Own(fields[position]); }
  Field& Add(const char* name, type_code type) {
    // The caller must know that the name is new. emplace leaves an existing entry alone, so a
    // second field of that name would be stored but not found. AddValue checks with Find, Parse
    // with its set of names.
    index.emplace(name, fields.size());
    fields.push_back(new Field(name, type));
    return *fields.back();
  }
  void Remove(size_t position) {
    // Must come before the release, which may delete the field that holds the name.
    index.erase(fields[position]->name);
    Release(fields[position]);
    fields.erase(fields.begin() + position);
    // Later fields have moved down by one: after removing "b" from a, b, c, the entry for "c"
    // changes from 2 to 1.
    for (size_t i = position; i < fields.size(); i++) index[fields[i]->name] = i;
  }

  // Parses the fields of one flattened message from `in`, which must hold
  // exactly them. With a null `out` it only validates (nested messages are
  // kept as bytes, so validating them must not copy them).
  static status_t Parse(Reader& in, int depth, uint32* what, Data* out);
  static bool ValidValue(type_code type, const char* bytes, size_t size, int depth);
  // Adds the `count` values that `in` holds, already checked, to `field`.
  static void Keep(Reader in, uint32 count, size_t bytesInAll, Field* field);
};

void BMessage::Data::Keep(Reader in, uint32 count, size_t bytesInAll, Field* field) {
  // `in` is a copy of the reader, so this second pass over the values does not move the one Parse
  // goes on with.
  field->values.Reserve(count, bytesInAll);
  for (uint32 v = 0; v < count; v++) {
    std::string_view value;
    // The calls stay outside the assert, which disappears with NDEBUG; the values must be read and
    // appended in either build.
    [[maybe_unused]] const bool read = in.ReadValue(&value);
    // Within the 64 MiB a flattened message may have.
    [[maybe_unused]] const bool kept = field->values.Append(value.data(), value.size());
    assert(read && kept);
  }
}

// The rule for one value's bytes, applied both to values added by the program and to those read by
// Parse. `bytes` must not be null even when `size` is 0.
bool BMessage::Data::ValidValue(type_code type, const char* bytes, size_t size, int depth) {
  if (size_t fixed = FixedSize(type)) {
    if (size != fixed) return false;
    return type != B_BOOL_TYPE || uint8(bytes[0]) <= 1;
  }
  // FindString hands text out as a C string, so a NUL inside would silently cut it short.
  if (type == B_STRING_TYPE) return std::memchr(bytes, 0, size) == nullptr;
  if (type == B_MESSAGE_TYPE) {
    // The outermost message has depth 0, and one at depth kMaxNesting may not hold another. Since
    // Parse and this function call each other as deep as the data goes, this bound is what limits
    // the stack used.
    if (depth + 1 > kMaxNesting) return false;
    Reader nested{bytes, size};
    uint32 what;
    return Parse(nested, depth + 1, &what, nullptr) == B_OK;
  }
  // Other types, unknown ones included, are plain bytes of any length. B_ANY_TYPE is the wildcard
  // of lookups, so it cannot be the type of a field.
  return type != B_ANY_TYPE;
}

// Works through the layout in the order Flatten writes it. On failure `what` may be set already
// and `out` may hold some of the fields, so the caller must discard both.
status_t BMessage::Data::Parse(Reader& in, int depth, uint32* what, Data* out) {
  const char* magic;
  uint32 version, fieldCount;
  // A field takes at least 12 bytes, so with 120 bytes left a count above 10 is refused before the
  // loop starts. Dividing what is left avoids the overflow that multiplying the count could cause.
  if (!in.Read(sizeof(kMagic), &magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
      !in.ReadUint32(&version) || version != kVersion || !in.ReadUint32(what) ||
      !in.ReadUint32(&fieldCount) || fieldCount > in.left / kMinFieldSize)
    return B_BAD_DATA;

  // The views point into the input, so looking for duplicate names copies no text. The set is
  // needed because a validating pass has no `out` to ask.
  std::unordered_set<std::string_view> names;
  for (uint32 f = 0; f < fieldCount; f++) {
    uint32 nameLength, type, valueCount;
    const char* name;
    if (!in.ReadUint32(&nameLength) || !in.Read(nameLength, &name) || !in.ReadUint32(&type) ||
        !in.ReadUint32(&valueCount))
      return B_BAD_DATA;
    std::string_view nameView(name, nameLength);
    // Names are looked up as C strings, so a NUL would make one unreachable, and a name given
    // twice would break the index. A field has at least one value, the rule AddValue and
    // RemoveData keep too. Each value needs 4 bytes for its size, which bounds the count.
    if (nameView.find('\0') != std::string_view::npos || !names.insert(nameView).second || valueCount == 0 ||
        valueCount > in.left / sizeof(uint32))
      return B_BAD_DATA;
    // Checked whole first, then kept in a buffer of its exact size.
    const Reader values = in;
    // `in` moves over the values as they are checked, while `values` stays at the first one for
    // Keep. The sum leaves out the 4-byte sizes and is what Keep reserves.
    size_t bytesInAll = 0;
    for (uint32 v = 0; v < valueCount; v++) {
      std::string_view value;
      if (!in.ReadValue(&value) || !ValidValue(type, value.data(), value.size(), depth)) return B_BAD_DATA;
      bytesInAll += value.size();
    }
    // The name in the input has no NUL after it, so a temporary string supplies one; it lives
    // until Keep returns.
    if (out) Keep(values, valueCount, bytesInAll, &out->Add(std::string(nameView).c_str(), type));
  }
  // Leftover bytes are an error, so a nested message must fill its value exactly.
  return in.left == 0 ? B_OK : B_BAD_DATA;
}

// Construction, copy and move.

BMessage::BMessage() = default;

BMessage::BMessage(uint32 command) : what(command) {}

// Costs one count, however many fields there are; fields are copied later, when a holder changes
// them.
BMessage::BMessage(const BMessage& other)
    : what(other.what), fData(Share(other.fData)), fDropped(other.fDropped), fDropPoint(other.fDropPoint) {}

BMessage& BMessage::operator=(const BMessage& other) {
  // The temporary takes its hold on the other's fields before the move assignment releases this
  // message's own.
  if (this != &other) *this = BMessage(other);
  return *this;
}

BMessage::BMessage(BMessage&& other) noexcept
    : what(other.what),
      fData(std::exchange(other.fData, nullptr)),
      fDropped(other.fDropped),
      fDropPoint(other.fDropPoint) {
  // The source ends up with no command and no fields; its drop state stays as it was.
  other.what = 0;
}

BMessage& BMessage::operator=(BMessage&& other) noexcept {
  // Without this check a self-move would release the fields and then keep the pointer to them.
  if (this == &other) return *this;
  what = std::exchange(other.what, 0);
  Release(fData);
  fData = std::exchange(other.fData, nullptr);
  fDropped = other.fDropped;
  fDropPoint = other.fDropPoint;
  return *this;
}

BMessage::~BMessage() { Release(fData); }

// Every change to the fields of an existing message starts here. The Data returned belongs to this
// message alone, but its fields may still be shared; At separates the one about to change.
BMessage::Data& BMessage::Mutable() {
  if (!fData) fData = new Data;
  return Own(fData);
}

// Field access shared by the typed operations.

const BMessage::Field* BMessage::FindField(const char* name, type_code type, status_t* status) const {
  // A null name gives B_BAD_VALUE, an absent one B_NAME_NOT_FOUND, and a field of another type
  // B_BAD_TYPE. `status` is set on every path, so callers can return it as it is.
  const Field* field = name && fData ? fData->Find(name) : nullptr;
  if (!field) {
    *status = name ? B_NAME_NOT_FOUND : B_BAD_VALUE;
    return nullptr;
  }
  if (type != B_ANY_TYPE && field->type != type) {
    *status = B_BAD_TYPE;
    return nullptr;
  }
  *status = B_OK;
  return field;
}

status_t BMessage::AddValue(const char* name, type_code type, const void* data, size_t size) {
  // Null data is accepted for an empty value. The checks on the value run before Mutable, so a
  // refused value does not cause a copy of shared data.
  if (!name || (!data && size > 0) || size > kMaxFlattenedSize) return B_BAD_VALUE;
  if (type == B_ANY_TYPE) return B_BAD_TYPE;
  // Callers may count the terminating NUL: "abc" given with size 4 is kept as 3 bytes. Only one is
  // taken off; a further NUL makes ValidValue refuse the text.
  if (type == B_STRING_TYPE && size > 0 && static_cast<const char*>(data)[size - 1] == '\0') size--;
  const char* bytes = static_cast<const char*>(data);
  if (!Data::ValidValue(type, size ? bytes : "", size, 0)) return B_BAD_VALUE;
  Data& d = Mutable();
  const Field* existing = d.Find(name);
  // All values of a name have the same type; the first one added decides it.
  if (existing && existing->type != type) return B_BAD_TYPE;
  Field& field = existing ? d.At(d.PositionOf(name)) : d.Add(name, type);
  if (!field.values.Append(bytes ? bytes : "", size)) {
    // When the first value does not fit, the field just added would stay behind without values, a
    // state that Parse refuses.
    if (field.values.IsEmpty()) d.Remove(d.PositionOf(name));
    return B_NO_MEMORY;
  }
  return B_OK;
}

// The view points into the field's buffer and does not own it. Use or copy it before changing the
// field or letting the message go.
status_t BMessage::ValueAt(const char* name, type_code type, int32 index, std::string_view* value) const {
  status_t status;
  const Field* field = FindField(name, type, &status);
  if (!field) return status;
  if (index < 0 || index >= field->values.Count()) return B_BAD_INDEX;
  *value = field->values.At(index);
  return B_OK;
}

status_t BMessage::ReplaceValue(const char* name, type_code type, int32 index, const void* data,
                                size_t size) {
  std::string_view value;
  // Looks the value up only to check name, type and index, so that a failed replacement leaves
  // shared fields uncopied.
  status_t status = ValueAt(name, type, index, &value);
  if (status != B_OK) return status;
  // A trailing NUL is not taken off here as it is in AddValue, so the size of a text must leave it
  // out.
  if (!Data::ValidValue(type, static_cast<const char*>(data), size, 0)) return B_BAD_VALUE;
  Data& own = Mutable();
  return own.At(own.PositionOf(name)).values.Replace(index, static_cast<const char*>(data), size)
             ? B_OK
             : B_NO_MEMORY;
}

// Typed values all go through AddValue/ValueAt/ReplaceValue with their bytes.

namespace {

// Copies value `index` of a fixed-size field into `value`, whose type has
// that size.
template <typename T>
status_t FindFixed(const BMessage& message, const char* name, type_code type, int32 index, T* value) {
  const void* data;
  ssize_t size;
  status_t status = message.FindData(name, type, index, &data, &size);
  // The stored value has sizeof(T) bytes because its type matched and ValidValue let no other size
  // in. On an error `value` keeps what it had, which callers with a default depend on.
  if (status == B_OK) std::memcpy(value, data, sizeof(T));
  return status;
}

}  // namespace

status_t BMessage::AddString(const char* name, const char* value) {
  if (!value) return B_BAD_VALUE;
  return AddValue(name, B_STRING_TYPE, value, std::strlen(value));
}

status_t BMessage::AddString(const char* name, const BString& value) {
  return AddString(name, value.String());
}

status_t BMessage::AddInt32(const char* name, int32 value) {
  return AddValue(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt64(const char* name, int64 value) {
  return AddValue(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t BMessage::AddBool(const char* name, bool value) {
  // Stored as a byte of 0 or 1, the two values ValidValue accepts.
  uint8 byte = value ? 1 : 0;
  return AddValue(name, B_BOOL_TYPE, &byte, 1);
}

status_t BMessage::AddFloat(const char* name, float value) {
  return AddValue(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t BMessage::AddRect(const char* name, BRect value) {
  // The order of the edges is part of the stored format; FindRect and ReplaceRect must use the
  // same.
  float edges[4] = {value.left, value.top, value.right, value.bottom};
  return AddValue(name, B_RECT_TYPE, edges, sizeof(edges));
}

status_t BMessage::AddPoint(const char* name, BPoint value) {
  float coordinates[2] = {value.x, value.y};
  return AddValue(name, B_POINT_TYPE, coordinates, sizeof(coordinates));
}

status_t BMessage::AddMessage(const char* name, const BMessage* value) {
  if (!value) return B_BAD_VALUE;
  // Stores a snapshot: later changes to `value` do not reach this message. AddValue parses the
  // bytes again to check them, so a message nested too deep comes back as B_BAD_VALUE.
  std::string flat = value->Flatten();
  return AddValue(name, B_MESSAGE_TYPE, flat.data(), flat.size());
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes) {
  // Must be caught before the cast, which would turn -1 into the largest size_t.
  if (numBytes < 0) return B_BAD_VALUE;
  return AddValue(name, type, data, size_t(numBytes));
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const {
  std::string_view bytes;
  status_t status = ValueAt(name, B_STRING_TYPE, index, &bytes);
  // A text value is followed by its NUL in the field's buffer.
  if (status == B_OK) *value = bytes.data();
  return status;
}

status_t BMessage::FindString(const char* name, const char** value) const {
  return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, BString* value) const {
  const char* text;
  status_t status = FindString(name, index, &text);
  if (status == B_OK) value->SetTo(text);
  return status;
}

status_t BMessage::FindString(const char* name, BString* value) const { return FindString(name, 0, value); }

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
  return FindFixed(*this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const { return FindInt32(name, 0, value); }

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const {
  return FindFixed(*this, name, B_INT64_TYPE, index, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const {
  uint8 byte;
  status_t status = FindFixed(*this, name, B_BOOL_TYPE, index, &byte);
  if (status == B_OK) *value = byte != 0;
  return status;
}

status_t BMessage::FindBool(const char* name, bool* value) const { return FindBool(name, 0, value); }

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const {
  return FindFixed(*this, name, B_FLOAT_TYPE, index, value);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* value) const {
  float edges[4];
  // `&edges` points to the whole array, so T is float[4] and 16 bytes are copied.
  status_t status = FindFixed(*this, name, B_RECT_TYPE, index, &edges);
  if (status == B_OK) *value = BRect(edges[0], edges[1], edges[2], edges[3]);
  return status;
}

status_t BMessage::FindRect(const char* name, BRect* value) const { return FindRect(name, 0, value); }

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* value) const {
  float coordinates[2];
  status_t status = FindFixed(*this, name, B_POINT_TYPE, index, &coordinates);
  if (status == B_OK) *value = BPoint(coordinates[0], coordinates[1]);
  return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* value) const { return FindPoint(name, 0, value); }

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* value) const {
  std::string_view bytes;
  status_t status = ValueAt(name, B_MESSAGE_TYPE, index, &bytes);
  if (status != B_OK) return status;
  // Unpacked into a local first, so a failure leaves `value` untouched. The result is independent
  // of the stored bytes; a changed one has to be put back with ReplaceMessage.
  BMessage nested;
  status = nested.Unflatten(bytes.data(), ssize_t(bytes.size()));
  if (status == B_OK) *value = std::move(nested);
  return status;
}

status_t BMessage::FindMessage(const char* name, BMessage* value) const {
  return FindMessage(name, 0, value);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const {
  std::string_view bytes;
  // B_ANY_TYPE is accepted here and matches whatever type the field has. The pointer handed out
  // stays the message's.
  status_t status = ValueAt(name, type, index, &bytes);
  if (status != B_OK) return status;
  *data = bytes.data();
  *numBytes = ssize_t(bytes.size());
  return B_OK;
}

int32 BMessage::FindInt32(const char* name, int32 index) const {
  // A missing field, a wrong type and a bad index all read as 0, the same as a stored 0; use the
  // form that returns a status to tell them apart.
  int32 value = 0;
  FindInt32(name, index, &value);
  return value;
}

const char* BMessage::GetString(const char* name, const char* defaultValue) const {
  const char* value = defaultValue;
  // FindString writes only on success, so the default comes back when the name is missing or is
  // not text. Otherwise the result points into the message.
  FindString(name, 0, &value);
  return value;
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value) {
  if (!value) return B_BAD_VALUE;
  return ReplaceValue(name, B_STRING_TYPE, index, value, std::strlen(value));
}

status_t BMessage::ReplaceString(const char* name, const char* value) {
  return ReplaceString(name, 0, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value) {
  return ReplaceValue(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt32(const char* name, int32 value) { return ReplaceInt32(name, 0, value); }

status_t BMessage::ReplaceBool(const char* name, bool value) {
  uint8 byte = value ? 1 : 0;
  return ReplaceValue(name, B_BOOL_TYPE, 0, &byte, 1);
}

status_t BMessage::ReplaceRect(const char* name, int32 index, BRect value) {
  float edges[4] = {value.left, value.top, value.right, value.bottom};
  return ReplaceValue(name, B_RECT_TYPE, index, edges, sizeof(edges));
}

status_t BMessage::ReplaceRect(const char* name, BRect value) { return ReplaceRect(name, 0, value); }

status_t BMessage::ReplaceMessage(const char* name, const BMessage* value) {
  if (!value) return B_BAD_VALUE;
  std::string flat = value->Flatten();
  // Replaces the first value only, again with a snapshot.
  return ReplaceValue(name, B_MESSAGE_TYPE, 0, flat.data(), flat.size());
}

// Removal and inspection.

status_t BMessage::RemoveData(const char* name, int32 index) {
  std::string_view value;
  // Any type will do. Checking first means that a bad index copies no shared data and that
  // PositionOf finds the name below.
  status_t status = ValueAt(name, B_ANY_TYPE, index, &value);
  if (status != B_OK) return status;
  Data& data = Mutable();
  const size_t position = data.PositionOf(name);
  PackedValues& values = data.At(position).values;
  values.Remove(index);
  // A name goes with its last value, so that no field is left empty. `values` refers into the
  // field and must not be used after this.
  if (values.IsEmpty()) data.Remove(position);
  return B_OK;
}

status_t BMessage::RemoveName(const char* name) {
  status_t status;
  // PositionOf needs a name that exists, hence the lookup first.
  if (!FindField(name, B_ANY_TYPE, &status)) return status;
  Data& data = Mutable();
  data.Remove(data.PositionOf(name));
  return B_OK;
}

// Copies that share the fields keep them. The command and the drop state stay.
void BMessage::MakeEmpty() { Release(std::exchange(fData, nullptr)); }

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const {
  status_t status;
  const Field* field = FindField(name, B_ANY_TYPE, &status);
  if (!field) return status;
  // Either result may be left out by passing null, as ArchivedClass does with the type.
  if (type) *type = field->type;
  if (count) *count = field->values.Count();
  return B_OK;
}

status_t BMessage::GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                           int32* count) const {
  // The countdown below would take a negative index for 0 and return the first match.
  if (index < 0) return B_BAD_INDEX;
  bool typeSeen = false;
  if (fData) {
    for (const Field* field : fData->fields) {
      if (type != B_ANY_TYPE && field->type != type) continue;
      typeSeen = true;
      // Counts only fields of the wanted type. With a (int32), b (string) and c (int32), type
      // int32 and index 1: a lowers the index to 0, b is skipped, c is returned.
      if (index-- > 0) continue;
      if (name) *name = field->name.c_str();
      if (typeFound) *typeFound = field->type;
      if (count) *count = field->values.Count();
      return B_OK;
    }
  }
  // Tells an index past the last match from a type that no field has. With B_ANY_TYPE it is
  // B_BAD_INDEX, even for an empty message.
  return typeSeen || type == B_ANY_TYPE ? B_BAD_INDEX : B_BAD_TYPE;
}

int32 BMessage::CountNames(type_code type) const {
  if (!fData) return 0;
  // Counts names, not values: a field with five values adds one.
  int32 count = 0;
  for (const Field* field : fData->fields)
    if (type == B_ANY_TYPE || field->type == type) count++;
  return count;
}

bool BMessage::IsEmpty() const { return !fData || fData->fields.empty(); }

// Flattening.

ssize_t BMessage::FlattenedSize() const {
  // Must agree byte for byte with what Flatten writes, since the buffer form checks the caller's
  // size against it. A message with one int32 named "id" takes 16 + 12 + 2 + 4 + 4 = 38 bytes.
  size_t size = kHeaderSize;
  if (fData) {
    for (const Field* field : fData->fields) {
      size += kMinFieldSize + field->name.size();
      size += sizeof(uint32) * size_t(field->values.Count()) + field->values.ValueBytes();
    }
  }
  return ssize_t(size);
}

std::string BMessage::Flatten() const {
  std::string out;
  out.reserve(size_t(FlattenedSize()));
  // The header and then each field go out in the order Parse reads them. Lengths come before names
  // and values, so neither gets a terminating NUL.
  out.append(kMagic, sizeof(kMagic));
  AppendUint32(out, kVersion);
  AppendUint32(out, what);
  AppendUint32(out, uint32(fData ? fData->fields.size() : 0));
  if (fData) {
    for (const Field* field : fData->fields) {
      AppendUint32(out, uint32(field->name.size()));
      out += field->name;
      AppendUint32(out, field->type);
      AppendUint32(out, uint32(field->values.Count()));
      for (int32 i = 0; i < field->values.Count(); i++) {
        const std::string_view value = field->values.At(i);
        AppendUint32(out, uint32(value.size()));
        out += value;
      }
    }
  }
  return out;
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const {
  if (!buffer) return B_BAD_VALUE;
  // Checked before anything is written, so a buffer that is too small stays unchanged. A larger
  // one is filled only up to FlattenedSize().
  if (size < FlattenedSize()) return B_BUFFER_OVERFLOW;
  std::string flat = Flatten();
  std::memcpy(buffer, flat.data(), flat.size());
  return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const {
  if (!stream) return B_BAD_VALUE;
  std::string flat = Flatten();
  // A stream may take only part of the bytes, so the rest is offered again. A result of 0 counts
  // as an error, or the loop could run forever. After an error the stream may hold the beginning
  // of the message.
  for (size_t written = 0; written < flat.size();) {
    ssize_t result = stream->Write(flat.data() + written, flat.size() - written);
    if (result < 0) return status_t(result);
    if (result == 0) return B_IO_ERROR;
    written += size_t(result);
  }
  if (size) *size = ssize_t(flat.size());
  return B_OK;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size) {
  // Emptied before the input is looked at, so each failure below leaves an empty message. For the
  // same reason `buffer` must not point into this message's own values.
  what = 0;
  MakeEmpty();
  if (!buffer || size < ssize_t(kHeaderSize) || size_t(size) > kMaxFlattenedSize) return B_BAD_DATA;
  Reader in{buffer, size_t(size)};
  // Parse fills a Data of its own, freed on any error, so a half-read message does not become
  // visible.
  auto data = std::make_unique<Data>();
  uint32 command;
  status_t status = Data::Parse(in, 0, &command, data.get());
  if (status != B_OK) return status;
  what = command;
  fData = data.release();
  return B_OK;
}

status_t BMessage::Unflatten(BDataIO* stream) {
  // Returns before anything is touched: unlike a failed read, a null stream leaves the message as
  // it was.
  if (!stream) return B_BAD_VALUE;
  std::string bytes;
  char chunk[16384];
  for (;;) {
    // Reads until the stream ends, and Parse refuses leftover bytes, so the message has to be the
    // last thing in the stream.
    ssize_t result = stream->Read(chunk, sizeof(chunk));
    if (result < 0) {
      what = 0;
      MakeEmpty();
      return status_t(result);
    }
    if (result == 0) break;
    bytes.append(chunk, size_t(result));
    // Stops soon after the limit, holding at most one chunk more than it; Unflatten then refuses
    // the size with B_BAD_DATA.
    if (bytes.size() > kMaxFlattenedSize) break;
  }
  return Unflatten(bytes.data(), ssize_t(bytes.size()));
}

// Debugging.

namespace {

std::string FourCharText(uint32 code) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((code >> shift) & 0xff);
    text += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return text + "'";
}

}  // namespace

std::string BMessage::ToString() const {
  std::string out = "BMessage(" + std::to_string(what) + " " + FourCharText(what) + ") {\n";
  if (fData) {
    for (const Field* field : fData->fields) {
      for (int32 i = 0; i < field->values.Count(); i++) {
        out += "  " + field->name + "[" + std::to_string(i) + "] " + FourCharText(field->type) + " ";
        const std::string_view value = field->values.At(i);
        if (field->type == B_STRING_TYPE) {
          out += "\"";
          out += value;
          out += "\"";
        } else if (field->type == B_INT32_TYPE) {
          out += std::to_string(FindInt32(field->name.c_str(), i));
        } else if (field->type == B_MESSAGE_TYPE) {
          BMessage nested;
          // The status can go unchecked, because the bytes passed ValidValue when they were
          // stored. The recursion through ToString ends by kMaxNesting for the same reason.
          nested.Unflatten(value.data(), ssize_t(value.size()));
          out += nested.ToString();
        } else {
          out += std::to_string(value.size()) + " bytes";
        }
        out += "\n";
      }
    }
  }
  return out + "}";
}

void BMessage::PrintToStream() const { std::printf("%s\n", ToString().c_str()); }
