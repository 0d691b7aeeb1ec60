/*
 * Converts between UTF-16 and bytes in UTF-8 or code page 936. Decode and Encode copy the leading
 * ASCII themselves and pass everything from the first other character on to Run, which drives an
 * iconv descriptor and puts in replacements for bad input. The descriptors come from a table owned
 * by the calling thread, so conversions take no lock. Run counts in bytes in both directions; its
 * callers scale to and from UTF-16 units.
 */
#include "transcoder.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace hu::strings {

namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16 is exchanged with iconv as UTF-16LE");

constexpr UINT kSystemCodePage = 936;
constexpr const char* kWideName = "UTF-16LE";
constexpr const char* CharsetName(Charset charset) { return charset == Charset::Utf8 ? "UTF-8" : "CP936"; }

constexpr char kWideReplacement[] = {'\xFD', '\xFF'};          // U+FFFD in UTF-16LE
constexpr char kUtf8Replacement[] = {'\xEF', '\xBF', '\xBD'};  // U+FFFD in UTF-8

enum class Direction { ToWide, FromWide };

// A thread's four descriptors, opened on first use and closed with the thread.
class ThreadDescriptors {
public:
  // Closed() is the value iconv_open returns on failure, so one comparison tells both "not opened
  // yet" and "could not be opened".
  ThreadDescriptors() { m_descriptors.fill(Closed()); }
  ~ThreadDescriptors() {
    for (iconv_t cd : m_descriptors)
      if (cd != Closed()) iconv_close(cd);
  }
  // A copy would close the same descriptors a second time.
  ThreadDescriptors(const ThreadDescriptors&) = delete;
  ThreadDescriptors& operator=(const ThreadDescriptors&) = delete;

  iconv_t Get(Charset charset, Direction direction) {
    // Two slots per charset, one for each direction: Utf8 with FromWide is 1 * 2 + 1 = 3, the
    // last. Another Charset value needs a larger array.
    iconv_t& cd = m_descriptors[static_cast<size_t>(charset) * 2 + static_cast<size_t>(direction)];
    if (cd == Closed()) {
      const char* name = CharsetName(charset);
      cd = direction == Direction::ToWide ? iconv_open(kWideName, name) : iconv_open(name, kWideName);
      if (cd == Closed()) {
        // Without the host's conversion modules no text can be shown correctly at all.
        std::fprintf(stderr, "huplatform: iconv cannot convert between %s and %s\n", name, kWideName);
        std::abort();
      }
    }
    // A reused descriptor may hold state from an earlier text that stopped midway; this call puts
    // it back to its initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

private:
  static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }
  std::array<iconv_t, 4> m_descriptors;
};

thread_local ThreadDescriptors t_descriptors;

// Runs cd over in; output goes to out[0..capacity), or with out NULL is only counted.
// Input that cannot be converted is replaced unit by unit (inStep bytes); an incomplete
// sequence at the end is replaced once. Returns the output bytes, or nothing when out is full.
std::optional<size_t> Run(iconv_t cd, const char* in, size_t inLength, size_t inStep, char* out, size_t capacity,
                          std::string_view replacement, bool* replaced) {
  // Used only for counting: iconv needs somewhere to write, and each round overwrites the last.
  char scratch[512];
  char* inPos = const_cast<char*>(in);
  size_t inLeft = inLength;
  size_t produced = 0;
  while (inLeft > 0) {
    char* outPos = out ? out + produced : scratch;
    size_t room = out ? capacity - produced : sizeof scratch;
    const size_t roomBefore = room;
    const size_t result = iconv(cd, &inPos, &inLeft, &outPos, &room);
    // iconv advances its pointers even when it reports an error, so the output made before the bad
    // spot is counted before the error is looked at.
    produced += roomBefore - room;
    if (result != static_cast<size_t>(-1)) break;
    // While counting, a full scratch buffer is no failure. The loop goes on without a reset,
    // because the descriptor is still in the middle of valid input.
    if (errno == E2BIG) {
      if (out) return std::nullopt;
      continue;  // counting: the scratch buffer was full, go on
    }
    if (out) {
      // A replacement goes in whole or not at all, so a full buffer never ends in part of U+FFFD.
      if (capacity - produced < replacement.size()) return std::nullopt;
      std::memcpy(out + produced, replacement.data(), replacement.size());
    }
    produced += replacement.size();
    if (replaced) *replaced = true;
    // EINVAL means the input ends inside a sequence, so all that is left is dropped for one
    // replacement. Otherwise one step is skipped, a byte when decoding or a two-byte unit when
    // encoding, and conversion tries again from there.
    const size_t skip = errno == EINVAL ? inLeft : std::min(inStep, inLeft);
    inPos += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return produced;
}

}  // namespace

std::optional<Charset> CharsetOfCodePage(UINT codePage) {
  switch (codePage) {
    case 0:  // CP_ACP
    case 1:  // CP_OEMCP
    case kSystemCodePage: return Charset::SystemCodePage;
    case 65001: return Charset::Utf8;
    default: return std::nullopt;
  }
}

std::optional<size_t> Decode(Charset charset, std::string_view in, char16_t* out, size_t capacity) {
  size_t i = 0;
  for (; i < in.size() && static_cast<unsigned char>(in[i]) < 0x80; ++i) {
    if (out) {
      if (i == capacity) return std::nullopt;
      out[i] = static_cast<char16_t>(in[i]);
    }
  }
  // Pure ASCII ends here without opening or touching a descriptor.
  if (i == in.size()) return i;
  // Room is passed in bytes and the result halved back to units. For "ab" and one double-byte
  // character, i is 2, Run returns 2 bytes and the result is 2 + 1 = 3.
  const auto rest = Run(t_descriptors.Get(charset, Direction::ToWide), in.data() + i, in.size() - i, 1,
                        out ? reinterpret_cast<char*>(out + i) : nullptr, out ? (capacity - i) * 2 : 0,
                        {kWideReplacement, sizeof kWideReplacement}, nullptr);
  if (!rest) return std::nullopt;
  return i + *rest / 2;
}

std::optional<size_t> Encode(Charset charset, std::u16string_view in, char* out, size_t capacity, char defaultChar,
                             bool* replaced) {
  // Cleared before anything else, so the early return for ASCII also leaves a defined value; Run
  // only ever sets it to true.
  if (replaced) *replaced = false;
  size_t i = 0;
  for (; i < in.size() && in[i] < 0x80; ++i) {
    if (out) {
      if (i == capacity) return std::nullopt;
      out[i] = static_cast<char>(in[i]);
    }
  }
  if (i == in.size()) return i;
  // UTF-8 ignores defaultChar. The other view points at the parameter itself, which lives until
  // this function returns.
  const std::string_view replacement = charset == Charset::Utf8
                                           ? std::string_view(kUtf8Replacement, sizeof kUtf8Replacement)
                                           : std::string_view(&defaultChar, 1);
  const auto rest = Run(t_descriptors.Get(charset, Direction::FromWide), reinterpret_cast<const char*>(in.data() + i),
                        (in.size() - i) * 2, 2, out ? out + i : nullptr, out ? capacity - i : 0, replacement, replaced);
  if (!rest) return std::nullopt;
  return i + *rest;
}

}  // namespace hu::strings
