/*
 * Checks that FileDescriptor closes the descriptor it owns when it is destroyed, replaced or
 * reset, hands the descriptor over on move and release, and reports close failures. Each case gets
 * a fresh descriptor on /dev/null and acts on it. The loop then checks whether the descriptor
 * should still be open and closes it if so.
 */
#include "fs/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace duplora {
namespace {

// A number counts as closed when fcntl fails on it with EBADF.
bool IsClosed(int fd) {
  return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

int OpenDevNull() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptor, OwnsTheDescriptorUntilItIsClosedOrGivenUp) {
  struct Case {
    std::string name;
    // Hands the open descriptor `fd` to owners and works with them.
    std::function<void(int fd)> act;
    // Whether fd must still be open once act returns; only release leaves it open.
    bool open_after;
  };
  const std::vector<Case> cases = {
      {"closed when the owner goes", [](int fd) { const FileDescriptor owner(fd); }, false},
      {"a move leaves the source empty",
       [](int fd) {
         FileDescriptor to;
         {
           FileDescriptor from(fd);
           to = FileDescriptor(std::move(from));
           EXPECT_FALSE(from);
           EXPECT_EQ(from.get(), -1);
         }
         EXPECT_EQ(to.get(), fd);
         // The moved-from owner was destroyed at the closing brace, so fd still being open shows
         // that it closed nothing.
         EXPECT_FALSE(IsClosed(fd)) << "the emptied source closed it";
       },
       false},
      {"a move assignment closes what the target held",
       [](int fd) {
         FileDescriptor target(OpenDevNull());
         const int old = target.get();
         ASSERT_GE(old, 0);
         target = FileDescriptor(fd);
         EXPECT_TRUE(IsClosed(old));
         EXPECT_EQ(target.get(), fd);
       },
       false},
      {"reset closes the old one and holds the new",
       [](int fd) {
         FileDescriptor owner(OpenDevNull());
         const int old = owner.get();
         ASSERT_GE(old, 0);
         owner.reset(fd);
         EXPECT_TRUE(IsClosed(old));
         EXPECT_EQ(owner.get(), fd);
       },
       false},
      {"release gives up ownership",
       [](int fd) {
         FileDescriptor owner(fd);
         EXPECT_EQ(owner.release(), fd);
         EXPECT_FALSE(owner);
       },
       true},
      {"Close closes now and answers 0",
       [](int fd) {
         FileDescriptor owner(fd);
         EXPECT_EQ(owner.Close(), 0);
         EXPECT_FALSE(owner);
         EXPECT_TRUE(IsClosed(fd));
       },
       false},
      {"Close reports EBADF for a number closed already",
       [](int fd) {
         FileDescriptor owner(fd);
         // Closing the number behind the owner's back makes the owner's own close fail. Close
         // reports that as EBADF and still empties the owner.
         ASSERT_EQ(::close(fd), 0);
         EXPECT_EQ(owner.Close(), EBADF);
         EXPECT_FALSE(owner);
         EXPECT_EQ(owner.Close(), 0) << "an empty owner has nothing to report";
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = OpenDevNull();
    ASSERT_GE(fd, 0);
    c.act(fd);
    EXPECT_EQ(!IsClosed(fd), c.open_after);
    // Closes whatever a case left open, so descriptors do not pile up from one case to the next.
    if (!IsClosed(fd))
      ::close(fd);
  }
}

}  // namespace
}  // namespace duplora
