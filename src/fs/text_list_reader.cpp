#include "fs/text_list_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fs/errors.h"
#include "fs/text_decoding.h"

namespace duplora::RFTSFSO {

namespace {

// Set by every read, as the readers' callers expect.
bool g_is_unicode_file = false;
bool g_is_utf8_file = false;

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// Reads the file from its start: `limit` bytes at most, or all of it when limit is 0.
std::string ReadBytes(const std::string& path, std::size_t limit = 0) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw SystemError(errno);
  FdCloser closer{fd};
  std::size_t capacity = limit;
  if (limit == 0) {
    struct stat st;
    capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                       : std::size_t{1} << 16;
  }
  std::string bytes(capacity, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (limit != 0)
        break;
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw SystemError(errno);
    }
    if (got == 0)
      break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return bytes;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
}

using namespace std::string_view_literals;
constexpr std::string_view kUtf32LeMark = "\xFF\xFE\x00\x00"sv;
constexpr std::string_view kUtf32BeMark = "\x00\x00\xFE\xFF"sv;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view kUtf16LeMark = "\xFF\xFE"sv;
constexpr std::string_view kUtf16BeMark = "\xFE\xFF"sv;

// Splits at CR LF, lone LF and lone CR. With `final_empty_line` a text that ends with a line
// end gives a last empty line.
std::vector<std::string> SplitLines(std::string_view text, bool final_empty_line) {
  std::vector<std::string> lines;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    const void* lf = std::memchr(data + pos, '\n', size - pos);
    const std::size_t lf_at = lf ? static_cast<const char*>(lf) - data : size;
    const void* cr = std::memchr(data + pos, '\r', lf_at - pos);
    if (cr == nullptr) {
      lines.emplace_back(data + pos, lf_at - pos);
      if (lf_at == size)
        return lines;
      pos = lf_at + 1;
      continue;
    }
    const std::size_t cr_at = static_cast<const char*>(cr) - data;
    lines.emplace_back(data + pos, cr_at - pos);
    pos = cr_at + 1;
    if (pos < size && data[pos] == '\n')
      ++pos;
  }
  if (final_empty_line && size > 0)
    lines.emplace_back();
  return lines;
}

}  // namespace

bool IsUnicodeFile() {
  return g_is_unicode_file;
}
bool IsUtf8File() {
  return g_is_utf8_file;
}

std::vector<std::string> ReadTextFileLines(const std::string& path) {
  g_is_unicode_file = DetectTextFileEncoding(path);
  if (g_is_utf8_file)
    return ReadLinesUtf8(path);
  return ReadLinesWithTextStream(path);
}

bool DetectTextFileEncoding(const std::string& path) {
  g_is_utf8_file = false;
  const std::string head = ReadBytes(path, 4);
  if (StartsWith(head, kUtf32LeMark) || StartsWith(head, kUtf32BeMark))
    return true;
  if (StartsWith(head, kUtf8Mark)) {
    g_is_utf8_file = true;
    return false;
  }
  return StartsWith(head, kUtf16LeMark) || StartsWith(head, kUtf16BeMark);
}

std::vector<std::string> ReadLinesWithTextStream(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  const std::string_view all = bytes;
  std::string decoded;
  std::string_view text = all;
  if (g_is_unicode_file) {
    if (StartsWith(all, kUtf32LeMark)) {
      decoded = Utf32ToUtf8(all.substr(4), false);
    } else if (StartsWith(all, kUtf32BeMark)) {
      decoded = Utf32ToUtf8(all.substr(4), true);
    } else if (StartsWith(all, kUtf16BeMark)) {
      decoded = Utf16ToUtf8(all.substr(2), true);
    } else {
      decoded = Utf16ToUtf8(StartsWith(all, kUtf16LeMark) ? all.substr(2) : all, false);
    }
    text = decoded;
  } else if (!IsValidUtf8(all)) {
    decoded = Windows1252ToUtf8(all);
    text = decoded;
  }
  if (text.empty())
    return {std::string()};
  return SplitLines(text, false);
}

std::vector<std::string> ReadLinesUtf8(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::string_view text = bytes;
  if (StartsWith(text, kUtf8Mark))
    text.remove_prefix(kUtf8Mark.size());
  return SplitTextIntoLines(text);
}

std::vector<std::string> SplitTextIntoLines(std::string_view text) {
  return SplitLines(text, true);
}

}  // namespace duplora::RFTSFSO
