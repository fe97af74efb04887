// SPDX-License-Identifier: MIT
#include "platform/net/FormEncoding.h"

namespace {

// Turns lists of fields into form text and back, wiping the plain buffers that values pass
// through. Encode reserves the worst-case size, escapes each name and value straight into that one
// buffer, then hands the result over as a SecretText. Decode cuts the text at '&' and at the first
// '=' of each field, and Unescape decodes both sides. Find searches the decoded list in order.
// Escape shares its byte rules with Encode but returns a plain string.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Appends `text` escaped to `*out`, which was reserved for it.
void AppendEscaped(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 is negative and its shifted value would index
    // outside kHex; the cast keeps it at 195, written "%C3".
    const unsigned char byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      out->push_back(c);
      continue;
    }
    out->push_back('%');
    out->push_back(kHex[byte >> 4]);
    out->push_back(kHex[byte & 0xF]);
  }
}

SecretText Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, an 'A', while for "%4" or
    // "%zz" the '%' is copied as it stands.
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out.push_back(char(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  SecretText value;
  value.SetTo(out.data(), out.size());
  wipe_text(&out);
  return value;
}

}  // namespace

namespace FormEncoding {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  AppendEscaped(text, &out);
  return out;
}

SecretText Encode(const Fields& fields) {
  size_t size = 0;
  // Three bytes for each input byte, plus 2 for '=' and '&'. The field "a", "b c" counts 3 * 4 + 2
  // = 14 and needs 7 ("a=b%20c").
  for (const auto& [name, value] : fields) size += 3 * (name.size() + value.Text().size()) + 2;
  std::string out;
  out.reserve(size);  // never grows: no copy of a value is left behind
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    AppendEscaped(name, &out);
    out.push_back('=');
    AppendEscaped(value.Text(), &out);
  }
  SecretText encoded;
  encoded.SetTo(out.data(), out.size());
  wipe_text(&out);
  return encoded;
}

Fields Decode(std::string_view query) {
  Fields fields;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view field = query.substr(start, end - start);
    start = end + 1;
    if (field.empty()) continue;
    const size_t equals = field.find('=');
    // Without '=' `equals` is npos and the whole field is the name. "a=b=c" splits at the first
    // '=' into "a" and "b=c".
    const SecretText name = Unescape(field.substr(0, equals));
    fields.emplace_back(name.Text(),
                        equals == std::string_view::npos ? SecretText() : Unescape(field.substr(equals + 1)));
  }
  return fields;
}

const SecretText* Find(const Fields& fields, std::string_view name) {
  for (const auto& [fieldName, value] : fields)
    if (fieldName == name) return &value;
  return nullptr;
}

}  // namespace FormEncoding
