/*
 * Replaces markup characters by looking each one up in a small table and copying the rest through.
 */
#include "platform/base/escape.h"

#include <algorithm>
#include <iterator>

namespace base {
namespace {

struct Reference {
  char16_t character;
  std::u16string_view text;
};

constexpr Reference kReferences[] = {
    {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'&', u"&amp;"}, {u'"', u"&quot;"}, {u'\'', u"&#39;"},
};

}  // namespace

std::u16string EscapeForHTML(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // A single pass over the input means the ampersands written into out are not themselves escaped
  // again.
  for (char16_t c : text) {
    const Reference* found = std::find_if(std::begin(kReferences), std::end(kReferences),
                                          [c](const Reference& r) { return r.character == c; });
    if (found != std::end(kReferences))
      out += found->text;
    else
      out += c;
  }
  return out;
}

}  // namespace base
