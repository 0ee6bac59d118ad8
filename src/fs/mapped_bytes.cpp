#include "fs/mapped_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <utility>

namespace duplora {

namespace {

// The one mapping being read, as the handler of SIGBUS sees it: its pages, and whether a
// fault has replaced some of them with zeros.
std::atomic<bool> g_in_use{false};
std::atomic<char*> g_begin{nullptr};
std::atomic<char*> g_end{nullptr};
std::atomic<bool> g_cut_short{false};

struct sigaction g_previous = {};
std::uintptr_t g_page_size = 0;
bool g_guarded = false;

void OnBusError(int signal, siginfo_t* info, void* context) {
  auto* const at = static_cast<char*>(info->si_addr);
  char* const begin = g_begin.load();
  char* const end = g_end.load();
  // si_code > 0: a fault, not a signal somebody sent.
  if (info->si_code > 0 && begin != nullptr && at >= begin && at < end) {
    // Zeros from the missing page to the end of the mapping; the read then goes on.
    auto* const page =
        reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(g_page_size - 1));
    if (::mmap(page, static_cast<std::size_t>(end - page), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      g_cut_short.store(true);
      return;
    }
  }
  // Any other SIGBUS is dealt with as it was before this handler came.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  ::sigaction(SIGBUS, &g_previous, nullptr);
  // A fault comes again when this returns; a signal sent is sent again.
  if (info->si_code <= 0)
    ::raise(signal);
}

bool Guarded() {
  static std::once_flag once;
  std::call_once(once, [] {
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (page_size <= 0)
      return;
    g_page_size = static_cast<std::uintptr_t>(page_size);
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    g_guarded = ::sigaction(SIGBUS, &action, &g_previous) == 0;
  });
  return g_guarded;
}

}  // namespace

MappedBytes::MappedBytes(int fd, std::size_t size) {
  if (size == 0 || !Guarded())
    return;
  bool idle = false;
  if (!g_in_use.compare_exchange_strong(idle, true))
    return;
  void* const at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (at == MAP_FAILED) {
    g_in_use.store(false);
    return;
  }
  data_ = static_cast<const char*>(at);
  size_ = size;
  g_cut_short.store(false);
  auto* const begin = static_cast<char*>(at);
  const std::size_t pages = (size + g_page_size - 1) & ~(g_page_size - 1);
  g_end.store(begin + pages);
  g_begin.store(begin);
}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedBytes::~MappedBytes() {
  if (data_ == nullptr)
    return;
  g_begin.store(nullptr);
  g_end.store(nullptr);
  ::munmap(const_cast<char*>(data_), size_);
  g_in_use.store(false);
}

bool MappedBytes::CutShort() const {
  return Mapped() && g_cut_short.load();
}

}  // namespace duplora
