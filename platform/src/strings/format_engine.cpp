/*
 * Expands a printf-style format into UTF-16 text of limited size. FormatWide copies literal runs
 * straight to an Output and parses each % directive into a fresh Spec, then takes the argument
 * from the va_list and hands both to a Put helper that does the padding. Output drops what does
 * not fit but goes on counting, so one pass yields both the cut text and its full length. Narrow
 * text is converted to UTF-16 before it is padded, so width and precision count UTF-16 units
 * throughout.
 */
#include "format_engine.h"

#include "hu/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace hu::strings {

namespace {

// A bounded sink. m_length is the length of the text asked for and may pass m_room: with room 5, a
// Put of 8 units stores 5 and leaves Length() at 8, and later calls store nothing more.
class Output {
public:
  Output(WCHAR* out, size_t room) : m_out(out), m_room(room) {}

  void Put(const WCHAR* text, size_t count) {
    // The test keeps m_room - m_length from wrapping once the text is too long, and with room 0 it
    // leaves a null m_out untouched.
    if (m_length < m_room) std::copy_n(text, std::min(count, m_room - m_length), m_out + m_length);
    m_length += count;
  }
  void Repeat(WCHAR ch, size_t count) {
    if (m_length < m_room) std::fill_n(m_out + m_length, std::min(count, m_room - m_length), ch);
    m_length += count;
  }
  size_t Length() const { return m_length; }

private:
  WCHAR* m_out;
  size_t m_room;
  size_t m_length = 0;
};

enum class Size { Default, Short, Long, Int64 };

struct Spec {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  Size size = Size::Default;
};

// Strings and characters: spaces (zeros with the "0" flag) fill the field before the text, or
// spaces after it when left-aligned.
void PutPadded(Output& out, const Spec& spec, std::u16string_view text) {
  // The comparison comes first because the sizes are unsigned; a text longer than the field would
  // make the difference wrap to a huge pad.
  const size_t pad = spec.width > text.size() ? spec.width - text.size() : 0;
  if (!spec.left) out.Repeat(spec.zero ? u'0' : u' ', pad);
  out.Put(text.data(), text.size());
  if (spec.left) out.Repeat(u' ', pad);
}

// Builds the field as spaces, head (sign or prefix), zeros, digits, spaces. "%+06d" with 42 has
// head "+" and two digits, so length is 3 and pad is 3; the pad goes in as zeros after the head
// and gives "+00042". The caller passes the magnitude apart from the sign, so one digit loop
// serves signed and unsigned values.
void PutInteger(Output& out, const Spec& spec, uint64_t magnitude, bool negative, bool isSigned, unsigned radix,
                bool upper) {
  WCHAR digits[22];  // the longest: a 64-bit value in octal
  WCHAR* end = digits + sizeof digits / sizeof digits[0];
  WCHAR* first = end;
  const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits are written from the end of the array backwards. The body runs at least once, so 0
  // still yields one digit.
  do {
    *--first = static_cast<WCHAR>(letters[magnitude % radix]);
    magnitude /= radix;
  } while (magnitude != 0);
  const bool isZero = (end - first == 1 && *first == u'0');

  WCHAR head[3];
  size_t headLength = 0;
  // Sign flags count only for signed conversions, and "+" wins over the space flag.
  if (isSigned && negative)
    head[headLength++] = u'-';
  else if (isSigned && spec.plus)
    head[headLength++] = u'+';
  else if (isSigned && spec.space)
    head[headLength++] = u' ';
  if (spec.alternate && radix == 16 && !isZero) {
    head[headLength++] = u'0';
    head[headLength++] = upper ? u'X' : u'x';
  } else if (spec.alternate && radix == 8 && !isZero) {
    head[headLength++] = u'0';
  }

  // A precision of 0 still shows one digit, as wsprintf does.
  const size_t digitCount = static_cast<size_t>(end - first);
  const size_t minimumDigits = spec.hasPrecision ? std::max<size_t>(spec.precision, 1) : 1;
  const size_t precisionZeros = minimumDigits > digitCount ? minimumDigits - digitCount : 0;
  const size_t length = headLength + precisionZeros + digitCount;
  const size_t pad = spec.width > length ? spec.width - length : 0;
  // Left alignment or an explicit precision switches the zero flag off: "%08.3d" with 5 gives five
  // spaces and "005".
  const bool zeroPad = spec.zero && !spec.left && !spec.hasPrecision;

  if (!spec.left && !zeroPad) out.Repeat(u' ', pad);
  out.Put(head, headLength);
  out.Repeat(u'0', precisionZeros + (zeroPad ? pad : 0));
  out.Put(first, digitCount);
  if (spec.left) out.Repeat(u' ', pad);
}

void PutWideText(Output& out, const Spec& spec, const WCHAR* text) {
  if (!text) text = u"(null)";
  size_t length = 0;
  // With a precision the scan stops before it reads text[limit], so the argument may be an
  // unterminated array of at least that many units.
  const size_t limit = spec.hasPrecision ? spec.precision : SIZE_MAX;
  while (length < limit && text[length] != 0) ++length;
  PutPadded(out, spec, {text, length});
}

void PutNarrowText(Output& out, const Spec& spec, const char* text) {
  if (!text) text = "(null)";
  // The whole string is converted before it is cut, so text needs a terminator even when a
  // precision is given. Cutting afterwards means the precision cannot split a double-byte
  // character.
  const std::u16string wide = FromSystemCodePage(text);
  const size_t limit = spec.hasPrecision ? spec.precision : SIZE_MAX;
  PutPadded(out, spec, std::u16string_view(wide).substr(0, limit));
}

void PutWideChar(Output& out, const Spec& spec, WCHAR ch) { PutPadded(out, spec, {&ch, 1}); }

void PutNarrowChar(Output& out, const Spec& spec, char ch) {
  // The byte is converted alone, so one half of a double-byte character comes out as U+FFFD.
  const std::u16string wide = FromSystemCodePage({&ch, 1});
  PutPadded(out, spec, wide);
}

// Moves f past the digits. Without digits it returns 0, so a missing width means no padding and
// "%.d" means precision 0. The cap at INT_MAX keeps long digit runs from overflowing.
size_t ReadNumber(const WCHAR*& f) {
  size_t value = 0;
  for (; *f >= u'0' && *f <= u'9'; ++f) value = std::min<size_t>(value * 10 + (*f - u'0'), INT_MAX);
  return value;
}

}  // namespace

size_t FormatWide(WCHAR* buffer, size_t room, const WCHAR* format, va_list argsIn) {
  va_list args;
  // Arguments are read from a copy, so argsIn stays where it was; the caller still has to end its
  // own list.
  va_copy(args, argsIn);
  Output out(buffer, room);
  const WCHAR* f = format;
  while (*f) {
    if (*f != u'%') {
      const WCHAR* run = f;
      while (*f && *f != u'%') ++f;
      out.Put(run, static_cast<size_t>(f - run));
      continue;
    }
    ++f;
    Spec spec;
    // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08d"
    // reaches ReadNumber as "8d".
    for (;; ++f) {
      if (*f == u'-')
        spec.left = true;
      else if (*f == u'0')
        spec.zero = true;
      else if (*f == u'+')
        spec.plus = true;
      else if (*f == u' ')
        spec.space = true;
      else if (*f == u'#')
        spec.alternate = true;
      else
        break;
    }
    if (*f == u'*') {
      ++f;
      const int width = va_arg(args, int);
      // A negative "*" width means left alignment in a field of its absolute value. The cast comes
      // before the minus because INT_MIN cannot be negated as an int.
      if (width < 0) spec.left = true;
      spec.width = width < 0 ? -static_cast<size_t>(width) : static_cast<size_t>(width);
    } else {
      spec.width = ReadNumber(f);
    }
    if (*f == u'.') {
      ++f;
      spec.hasPrecision = true;
      if (*f == u'*') {
        ++f;
        const int precision = va_arg(args, int);
        // A negative "*" precision counts as no precision at all.
        spec.hasPrecision = precision >= 0;
        spec.precision = precision >= 0 ? static_cast<size_t>(precision) : 0;
      } else {
        spec.precision = ReadNumber(f);
      }
    }
    if (*f == u'h') {
      spec.size = Size::Short;
      ++f;
    } else if (*f == u'l') {
      spec.size = Size::Long;
      ++f;
    } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
      spec.size = Size::Int64;
      f += 3;
    }
    const WCHAR type = *f;
    // A format that ends inside a directive drops that directive; stepping on would read past the
    // terminator.
    if (type == 0) break;
    ++f;

    switch (type) {
      case u'd':
      case u'i': {
        int64_t value;
        // A short reaches a variadic function promoted to int, so the value is read as int and
        // then cut back to 16 bits: "%hd" with 65535 prints -1.
        if (spec.size == Size::Int64)
          value = va_arg(args, int64_t);
        else if (spec.size == Size::Short)
          value = static_cast<short>(va_arg(args, int));
        else
          value = va_arg(args, int);  // LONG is 32 bits on the device
        // Subtracting from 0 as unsigned also gives the right magnitude for INT64_MIN, which has
        // no positive int64_t.
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        PutInteger(out, spec, magnitude, value < 0, true, 10, false);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        uint64_t value;
        if (spec.size == Size::Int64)
          value = va_arg(args, uint64_t);
        else if (spec.size == Size::Short)
          value = static_cast<unsigned short>(va_arg(args, unsigned));
        else
          value = va_arg(args, unsigned);
        const unsigned radix = type == u'u' ? 10 : type == u'o' ? 8 : 16;
        PutInteger(out, spec, value, false, false, radix, type == u'X');
        break;
      }
      case u'p': {
        Spec pointer = spec;
        pointer.hasPrecision = true;
        // Two hexadecimal digits per byte, so an 8-byte pointer always shows 16 digits. This
        // replaces any precision given in the format and, as a precision, turns zero padding off.
        pointer.precision = 2 * sizeof(void*);
        PutInteger(out, pointer, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, false, 16, true);
        break;
      }
      case u'c':
      case u'C': {
        const int value = va_arg(args, int);
        // "h" forces narrow and "l" forces wide; without either, "c" is wide and "C" is narrow.
        // The string case below follows the same table, and there a wrong choice would read the
        // argument through the wrong pointer type.
        const bool narrow = spec.size == Size::Short || (type == u'C' && spec.size != Size::Long);
        if (narrow)
          PutNarrowChar(out, spec, static_cast<char>(value));
        else
          PutWideChar(out, spec, static_cast<WCHAR>(value));
        break;
      }
      case u's':
      case u'S': {
        const bool narrow = spec.size == Size::Short || (type == u'S' && spec.size != Size::Long);
        if (narrow)
          PutNarrowText(out, spec, va_arg(args, const char*));
        else
          PutWideText(out, spec, va_arg(args, const WCHAR*));
        break;
      }
      default:  // "%%" and any character without a meaning here print the character itself
        // No argument is consumed here, so later directives still match their arguments.
        out.Put(&type, 1);
        break;
    }
  }
  va_end(args);
  return out.Length();
}

}  // namespace hu::strings
