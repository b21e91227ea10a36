// Escaping of text that goes into an HTML document.
#ifndef PLATFORM_BASE_ESCAPE_H_
#define PLATFORM_BASE_ESCAPE_H_

#include <string>
#include <string_view>

namespace base {

// Writes < > & " ' as character references, so the text reads as text in an element or a quoted
// attribute; everything else passes unchanged.
std::u16string EscapeForHTML(std::u16string_view text);

}  // namespace base

#endif  // PLATFORM_BASE_ESCAPE_H_
