#include "compose/MailLink.h"

#include <cstring>

namespace {

constexpr int32 kSchemeLength = 7;  // "mailto:"

// The candidate without `key` when it starts with it (any letter case),
// otherwise an empty text.
BString ValueAfter(const BString& candidate, const char* key) {
  BString value;
  if (candidate.IStartsWith(key)) candidate.CopyInto(value, int32(strlen(key)), candidate.Length());
  return value;
}

}  // namespace

MailLink MailLink::Parse(const char* link) {
  MailLink result;
  if (link == nullptr || strlen(link) < size_t(kSchemeLength)) return result;

  BString text(link + kSchemeLength);
  text.ReplaceAll('+', ' ');

  const int32 question = text.FindFirst('?');
  if (question < 0 || question == text.Length() - 1) {
    text.RemoveAll('?');
    result.to = text;
    return result;
  }

  text.CopyInto(result.to, 0, question);
  BString query;
  text.CopyInto(query, question, text.Length());
  query.RemoveAll('?');

  BString subjectCandidate = query;
  BString bodyCandidate = query;
  const int32 ampersand = query.FindFirst('&');
  if (ampersand >= 0 && ampersand != query.Length() - 1) {
    BString first, second;
    query.CopyInto(first, 0, ampersand);
    query.CopyInto(second, ampersand, query.Length());
    second.RemoveAll('&');
    const bool secondIsSubject = second.IStartsWith("subject=");
    subjectCandidate = secondIsSubject ? second : first;
    bodyCandidate = secondIsSubject ? first : second;
  }

  result.subject = ValueAfter(subjectCandidate, "subject=");
  result.body = ValueAfter(bodyCandidate, "body=");
  return result;
}
