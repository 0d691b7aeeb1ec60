// How deep the elements of a skin document nest, found without recursion, so that a document
// deeper than the recursive XML parser can walk is refused before the parser sees it.
//
// The parser is lenient, so the reading here is strict wherever a lenient reader could take the
// same bytes another way and nest deeper than counted: attribute values are quoted, the words of
// a declaration are bare or name="value", a '<' starts markup, an end tag closes an element, and
// every multi-byte UTF-8 sequence is whole. A text that is not read that way is refused.
#pragma once

#include <optional>
#include <string_view>

// The deepest nesting of elements (a root element alone is 1); nothing for a refused text.
std::optional<int> XmlNestingDepth(std::string_view text);
