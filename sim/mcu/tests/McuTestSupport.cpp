/*
 * Turns the frames a model sends into short readable lines, and drives that model from tests.
 * Control commands and clock steps go through Mcu into the model, and the frames that come back
 * pass through Describe, which picks a decoder by the command byte; the decoders go on from the
 * first data byte and often the length. A decoder that does not know a frame returns an empty
 * string, and Describe then prints the bytes in hex, so the frame still takes part in the
 * comparison. ScenarioFile keeps a media description on disk for as long as the object lives.
 */
#include "McuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace mcusim::test {
namespace {

// High byte first: 0x22, 0x2E give 8750. If either byte lies beyond the end the result is -1,
// which no real pair can give, so a short frame shows up in the line.
int Word(const Bytes& d, size_t i) { return i + 1 < d.size() ? d[i] << 8 | d[i + 1] : -1; }
// Joins two words: 0x00, 0x02, 0xBF, 0x20 give 180000. All bits of -1 are set, so one missing half
// turns the whole value into -1.
long Dword(const Bytes& d, size_t i) { return static_cast<long>(Word(d, i)) << 16 | Word(d, i + 2); }

// A text as the shell reads it: a count of bytes, then UTF-16 high byte first (ASCII here).
std::string TextAt(const Bytes& d, size_t countAt) {
  // A missing count is told apart from a count of 0, which gives an empty text.
  if (countAt >= d.size()) return "<none>";
  std::string text;
  // Ends at the count or at the end of the frame, whichever comes first, and takes whole pairs
  // only: a count of 6 or 7 reads three characters.
  for (size_t i = countAt + 1; i + 1 < d.size() && i + 1 <= countAt + d[countAt]; i += 2) {
    const int c = d[i] << 8 | d[i + 1];
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

std::string Hex(const Frame& f) {
  std::ostringstream s;
  s << std::hex << std::uppercase << static_cast<int>(f.cmd) << ":";
  // Without the cast a uint8_t would be streamed as a character. The bytes 5 and 255 print as "05
  // FF".
  for (uint8_t b : f.data) s << ' ' << (b < 16 ? "0" : "") << static_cast<int>(b);
  return s.str();
}

std::string Radio(const Bytes& d) {
  const std::string v = d.size() > 1 ? std::to_string(d[1]) : "?";
  switch (d.empty() ? 0 : d[0]) {
    case 0x80: {
      // Preset and report share the first byte 0x80, and only the length tells them apart.
      if (d.size() <= 2) return "radio preset " + v;
      std::string s = "radio report p" + v + " b" + std::to_string(d[2]) + " s" + std::to_string(d[3]) + " " +
                      std::to_string(Word(d, 4)) + " [";
      // The six words fill bytes 6 to 17; those beyond the end print as -1.
      for (size_t k = 0; k < 6; ++k) s += (k ? " " : "") + std::to_string(Word(d, 6 + 2 * k));
      return s + "]";
    }
    case 0x81: return "radio tuning s" + v + " " + std::to_string(Word(d, 2));
    case 0x82: return "radio pilot " + v;
    case 0x83: return "radio stored " + v + " " + std::to_string(Word(d, 2));
    case 0x85: return "radio stereo " + v;
    case 0x86: return "radio local " + v;
    default: return "";
  }
}

std::string Media(const Bytes& d) {
  auto n = [&](size_t i) { return i < d.size() ? std::to_string(d[i]) : std::string("?"); };
  // 0 is a real kind here, so an empty frame is mapped to 255, which has no case and gives the
  // empty string.
  switch (d.empty() ? 255 : d[0]) {
    case 0: return "media menu " + n(1);
    case 1: return "media play " + n(1);
    case 2: return "media elapsed " + n(1) + ":" + n(2) + ":" + n(3);
    case 3: {
      if (d.size() < 11) return "";
      const std::string length = d[8] == 0xA5 ? "?" : n(8) + ":" + n(9) + ":" + n(10);
      // A full frame has 14 bytes. Other lengths from 11 up are still decoded, but the suffix
      // makes a comparison with the expected line fail.
      return "media position track " + n(1) + " file " + std::to_string(Word(d, 2)) + " first " +
             std::to_string(Word(d, 4)) + " total " + std::to_string(Word(d, 6)) + " length " + length +
             (d.size() == 14 ? "" : " BAD SIZE");
    }
    case 4:
      if (d.size() < 2) return "";
      if (d[1] == 1) return "media folder " + TextAt(d, 2);
      if (d[1] == 2)
        return "media item " + std::to_string(Word(d, 2)) + " #" + std::to_string(Word(d, 4)) + " t" + n(6) + " " +
               TextAt(d, 8) + (d[7] ? " playing" : "");
      if (d[1] == 3) return "media text " + n(2) + " " + TextAt(d, 3);
      return "";
    case 5: return "media repeat " + n(1) + " random " + n(2);
    case 6: return "media video " + n(1);
    case 7: return "media category " + n(1);
    case 8: return "media status " + n(1);
    case 9: return "media loading " + n(1) + " " + n(2);
    default: return "";
  }
}

std::string Ipod(const Bytes& d) {
  auto n = [&](size_t i) { return i < d.size() ? std::to_string(d[i]) : std::string("?"); };
  switch (d.empty() ? 255 : d[0]) {
    case 0: return "ipod play page";
    case 16: return "ipod list page";
    case 1: return "ipod state " + n(1);
    case 2: return "ipod counter " + std::to_string(Dword(d, 1)) + "/" + std::to_string(Dword(d, 5));
    case 3: return "ipod title " + TextAt(d, 1);
    case 4: return "ipod artist " + TextAt(d, 1);
    case 5: return "ipod album " + TextAt(d, 1);
    case 6: return "ipod random " + n(1);
    case 7: return "ipod repeat " + n(1);
    case 8: return "ipod time " + std::to_string(Dword(d, 1)) + "/" + std::to_string(Dword(d, 5));
    // Rows 0 to 5 carry a text whose count is at byte 3; higher values, such as 254 and 255, print
    // alone.
    case 19: return "ipod row " + n(1) + (d.size() > 1 && d[1] < 6 ? " " + TextAt(d, 3) : "");
    case 20: return "ipod pages " + std::to_string(Word(d, 1)) + "/" + std::to_string(Word(d, 3));
    case 33: return "ipod browsing " + n(1);
    default: return "";
  }
}

std::string Wheel(const Bytes& d) {
  if (d.empty()) return "";
  if (d[0] <= 3) return "wheel tip " + std::to_string(d[0]);
  if (d[0] == 5 && d.size() > 1) return "wheel cleared " + std::to_string(d[1]);
  if (d[0] != 4 || d.size() != 13) return "";
  std::string s = "wheel learned";
  // Entries of 255 are left out, so the line shows the remaining values in order but not their
  // positions.
  for (size_t i = 1; i < d.size(); ++i)
    if (d[i] != 255) s += " " + std::to_string(d[i]);
  return s;
}

std::string Audio(const Bytes& d) {
  if (d.size() == 28 && d[0] == 0x80) {
    std::string s = "audio block";
    // Eleven of the 28 bytes reach the line; a change in the others, apart from the first, does
    // not show in a test.
    for (size_t i : {9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 27}) s += " " + std::to_string(d[i]);
    return s;
  }
  if (d.size() == 7 && d[0] == 0x81)
    return "audio tone eq" + std::to_string(d[1]) + " a" + std::to_string(d[2]) + " b" + std::to_string(d[3]) + " bal" +
           std::to_string(d[4]) + " fad" + std::to_string(d[5]) + " loud" + std::to_string(d[6]);
  return "";
}

std::string Volume(const Bytes& d) {
  if (d.size() == 3 && d[0] == 0x81) return "volume " + std::to_string(d[2]);
  if (d.size() == 3 && d[0] == 0x80) return "mute " + std::to_string(d[2]);
  if (d.size() == 2 && d[0] == 0x85) return "loudness " + std::to_string(d[1]);
  return "";
}

}  // namespace

std::string Describe(const Frame& f) {
  std::string line;
  switch (f.cmd) {
    case 0x10: line = f.data.size() == 1 ? "mode " + std::to_string(f.data[0]) : ""; break;
    case 0x40: line = Volume(f.data); break;
    case 0x41:
      // The length separates the two layouts of this command: {1, 3} becomes "media in 3" and {0,
      // 3} "media out 3".
      if (f.data.size() == 4 && f.data[0] == 0x81 && f.data[1] == 0)
        line = "radio fast " + std::to_string(Word(f.data, 2));
      else if (f.data.size() == 2)
        line = std::string("media ") + (f.data[0] ? "in " : "out ") + std::to_string(f.data[1]);
      break;
    case 0x42: line = Radio(f.data); break;
    case 0x43: line = Ipod(f.data); break;
    case 0x44: line = Audio(f.data); break;
    case 0x45: line = Wheel(f.data); break;
    case 0x49: line = Media(f.data); break;
    default: break;
  }
  return line.empty() ? Hex(f) : line;
}

Lines Describe(const Frames& frames) {
  Lines lines;
  for (const Frame& f : frames) lines.push_back(Describe(f));
  return lines;
}

std::time_t Mcu::Start() {
  std::tm local{};
  strptime("2024-03-05 10:20:30", "%Y-%m-%d %H:%M:%S", &local);
  // Lets mktime work out whether daylight saving applies. The 0 left by the initializer would
  // claim standard time and shift the result in zones where it does not hold on that day.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. It makes a failing row print its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The answers to the setup commands and earlier keys are dropped; only the last key's lines are
// returned.
Lines Answer(Mcu& mcu, const KeyCase& c) {
  for (const std::string& line : c.setup) mcu.Ctl(line);
  for (const Bytes& key : c.before) mcu.Key(key);
  return mcu.Key(c.key);
}

// Splits at white space, so a path with a space in it would reach the model as two words. The
// reply is not checked here, which lets tests look at errors.
Lines Mcu::Ctl(const std::string& line, std::string* reply) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return Describe(model.OnControl(words, reply));
}

Lines Mcu::Ctl(const std::string& line) {
  std::string reply;
  Lines lines = Ctl(line, &reply);
  // An empty reply fails here too, as substr(0, 2) is valid on an empty string. The check does not
  // stop the test.
  EXPECT_EQ(reply.substr(0, 2), "ok") << line << ": " << reply;
  return lines;
}

Lines Mcu::Run(int64_t ms) {
  // AdvanceTo takes the total time, not the step: Run(1999) and then Run(1) pass 1999 and 2000.
  now += ms;
  return Describe(model.AdvanceTo(now));
}

ScenarioFile::ScenarioFile(const std::string& text) {
  // The process id keeps parallel test runs apart, the counter the objects within one run.
  static std::atomic<int> count{0};
  m_dir = std::filesystem::temp_directory_path() /
          ("mcusim-scenario-" + std::to_string(getpid()) + "-" + std::to_string(count++));
  std::filesystem::create_directories(m_dir);
  m_path = m_dir / "media.txt";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the constructor returns.
  std::ofstream(m_path) << text;
}

ScenarioFile::~ScenarioFile() {
  // With an error code remove_all reports a failed removal instead of throwing, which in a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace mcusim::test
