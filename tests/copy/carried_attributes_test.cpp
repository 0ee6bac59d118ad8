// A copy keeps what its source has besides the bytes: extended attributes, permission bits
// with their ACLs, and for the folders a folder item makes, modes, ACLs and times. No copy
// is open to anyone its source keeps out, on a destination that cannot hold an ACL either.
//
// Some cases stand in for fsetxattr in this program (the attribute libraries call it), so
// that a destination refuses attributes the way a file system would.
#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "copy/copy_item.h"
#include "core/errors.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

// While not 0, fsetxattr refuses names with this prefix with this errno.
int refused_errno = 0;
std::string_view refused_prefix;

}  // namespace
}  // namespace duplora::Copy

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size,
                         int flags) noexcept {
  using duplora::Copy::refused_errno;
  if (refused_errno != 0 && std::string_view(name).starts_with(duplora::Copy::refused_prefix)) {
    errno = refused_errno;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

namespace duplora::Copy {
namespace {

using testing::ReadFile;
using testing::RunInChild;
using testing::TempDir;

// Refuses attributes while it lives.
class RefusedAttributes {
 public:
  RefusedAttributes(std::string_view prefix, int err) {
    refused_prefix = prefix;
    refused_errno = err;
  }
  ~RefusedAttributes() { refused_errno = 0; }
};

std::string AclText(const std::string& path, acl_type_t type) {
  acl_t acl = ::acl_get_file(path.c_str(), type);
  if (acl == nullptr)
    return std::string("no ACL: ") + std::strerror(errno);
  char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
  std::string answer = text != nullptr ? text : "unreadable";
  ::acl_free(text);
  ::acl_free(acl);
  return answer;
}

void SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = ::acl_from_text(text);
  ASSERT_NE(acl, nullptr) << text;
  ASSERT_EQ(::acl_set_file(path.c_str(), type, acl), 0) << path << ": " << std::strerror(errno);
  ::acl_free(acl);
}

// Every extended attribute but the ACLs, as "name=value" lines.
std::string Attributes(const std::string& path) {
  std::string names(4096, '\0');
  const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
  if (length < 0)
    return errno == ENOTSUP ? "" : std::string("unlisted: ") + std::strerror(errno);
  names.resize(static_cast<std::size_t>(length));
  std::string text;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    if (name.starts_with("system."))
      continue;
    std::string value(4096, '\0');
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    text += name + "=" + value + "\n";
  }
  return text;
}

// What a copy must keep of an entry, as text that shows a difference.
std::string Kept(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return std::string("missing: ") + std::strerror(errno);
  char mode[16];
  std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777 & ~(S_ISUID | S_ISGID));
  std::string text = std::string("mode ") + mode + "\nacl " + AclText(path, ACL_TYPE_ACCESS) +
                     "\n" + Attributes(path) + "mtime " + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec) + "\n";
  if (S_ISDIR(st.st_mode))
    text += "default acl " + AclText(path, ACL_TYPE_DEFAULT) + "\n";
  return text;
}

void SetAttribute(const std::string& path, const char* name, const std::string& value) {
  ASSERT_EQ(::lsetxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
      << path << " " << name << ": " << std::strerror(errno);
}

void SetTime(const std::string& path, time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds - 100, 0}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The entries below src, files first, each with what makes it a case.
const std::vector<std::string> kFiles = {
    "acl.txt",            // 0600 with u:nobody:rw, g::---, m::rw: shown as -rw-rw----+
    "attributes.txt",     // user.* attributes, one of them empty
    "private/inner.txt",  // 0644 inside a 0700 folder
    "tree/a/b/deep.txt",  // below folders with distinct times
    "setuid.bin",         // 04755: the set-user bit stays dropped
};
const std::vector<std::string> kFolders = {
    "private",                        // 0700
    "shared",                         // a default ACL and an access ACL
    "setgid",                         // 02750
    "sticky",                         // 01777
    "tree",    "tree/a", "tree/a/b",  // distinct times
};

// The source tree; every entry gets a time of its own, set last.
void MakeSource(const TempDir& tmp) {
  tmp.Write("src/acl.txt", "group kept out\n");
  ::chmod((tmp / "src/acl.txt").c_str(), 0600);
  SetAcl(tmp / "src/acl.txt", "u::rw,u:nobody:rw,g::-,m::rw,o::-");
  tmp.Write("src/attributes.txt", "with attributes\n");
  SetAttribute(tmp / "src/attributes.txt", "user.colour", "blue");
  SetAttribute(tmp / "src/attributes.txt", "user.empty", "");
  tmp.Write("src/private/inner.txt", "inner\n");
  ::chmod((tmp / "src/private/inner.txt").c_str(), 0644);
  ::chmod((tmp / "src/private").c_str(), 0700);
  tmp.Write("src/tree/a/b/deep.txt", "deep\n");
  tmp.Write("src/setuid.bin", "setuid\n");
  ::chmod((tmp / "src/setuid.bin").c_str(), 04755);
  tmp.MakeDir("src/shared");
  SetAcl(tmp / "src/shared", "u::rwx,u:nobody:rx,g::rx,m::rx,o::-");
  SetAcl(tmp / "src/shared", "u::rwx,g::rx,g:nogroup:rwx,m::rwx,o::-", ACL_TYPE_DEFAULT);
  ::chmod(tmp.MakeDir("src/setgid").c_str(), 02750);
  ::chmod(tmp.MakeDir("src/sticky").c_str(), 01777);
  time_t when = 1'500'000'000;
  for (const auto& name : kFiles)
    SetTime(tmp / "src/" + name, when += 1000, 123456789);
  for (auto name = kFolders.rbegin(); name != kFolders.rend(); ++name)
    SetTime(tmp / "src/" + *name, when += 1000, 987654321);
}

// A destination folder whose default ACL a plain copy would take over: the copies must
// not keep it.
std::string MakeDestination(const TempDir& tmp) {
  const std::string d = tmp.MakeDir("d");
  SetAcl(d, "u::rwx,u:nobody:rwx,g::rwx,m::rwx,o::rx", ACL_TYPE_DEFAULT);
  return d;
}

TEST(CarriedAttributes, FilesAndMadeFoldersKeepModesAclsAttributesAndTimes) {
  TempDir tmp;
  MakeSource(tmp);
  const std::string d = MakeDestination(tmp);

  // Each file as a file item, and the whole tree as a folder item into a folder it makes.
  for (const auto& name : kFiles) {
    const std::string to = d + "/files/" + name;
    const ItemOutcome outcome = CopyPlannedItem({tmp / "src/" + name, to}, {});
    EXPECT_TRUE(outcome.copied) << name << ": " << outcome.reason;
  }
  const ItemOutcome folder = CopyPlannedItem({tmp / "src/", d + "/tree/"}, {});
  EXPECT_TRUE(folder.copied) << folder.reason;

  for (const auto& name : kFiles) {
    EXPECT_EQ(Kept(d + "/files/" + name), Kept(tmp / "src/" + name)) << "file item " << name;
    EXPECT_EQ(Kept(d + "/tree/" + name), Kept(tmp / "src/" + name)) << "in a folder " << name;
    EXPECT_EQ(ReadFile(d + "/tree/" + name), ReadFile(tmp / "src/" + name));
  }
  for (const auto& name : kFolders)
    EXPECT_EQ(Kept(d + "/tree/" + name), Kept(tmp / "src/" + name)) << "folder " << name;
  EXPECT_EQ(Kept(d + "/tree"), Kept(tmp / "src")) << "the folder item's own folder";

  struct stat st;
  ASSERT_EQ(::stat((d + "/tree/setgid").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  ASSERT_EQ(::stat((d + "/tree/setuid.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // Levels the plan makes above a file keep the folder's defaults.
  EXPECT_NE(AclText(d + "/files/private", ACL_TYPE_DEFAULT),
            AclText(tmp / "src/private", ACL_TYPE_DEFAULT));
}

TEST(CarriedAttributes, FoldersThatWereThereKeepTheirOwn) {
  TempDir tmp;
  MakeSource(tmp);
  const std::string d = tmp.MakeDir("d");
  ::chmod(tmp.MakeDir("d/private").c_str(), 0750);
  SetTime(d + "/private", 1'000'000'000, 0);

  const ItemOutcome outcome = CopyPlannedItem({tmp / "src/", d + "/"}, {});

  EXPECT_TRUE(outcome.copied) << outcome.reason;
  struct stat st;
  ASSERT_EQ(::stat((d + "/private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_NE(st.st_mtim.tv_sec, 1'000'000'000) << "its time moves with its new entries";
  EXPECT_EQ(Kept(d + "/private/inner.txt"), Kept(tmp / "src/private/inner.txt"));
}

// In a child: whether a user outside the ACL's named users, in the file's owning group,
// can open the file for reading or for writing ("" when neither).
std::string OpenedByTheOwningGroup(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return std::string("cannot stat: ") + std::strerror(errno);
  constexpr uid_t kStranger = 12345;  // neither the owner nor a named user
  const gid_t group = st.st_gid;
  if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(kStranger) != 0)
    return "cannot change user";
  std::string opened;
  for (const int how : {O_RDONLY, O_WRONLY}) {
    const int fd = ::open(path.c_str(), how | O_CLOEXEC);
    if (fd >= 0) {
      opened += how == O_RDONLY ? "read " : "write ";
      ::close(fd);
    } else if (errno != EACCES) {
      opened += std::string("unexpected ") + std::strerror(errno) + " ";
    }
  }
  return opened;
}

// The source's ACL keeps its owning group out while its group bits (the mask) read rw-; a
// copy onto a file system without ACLs must not open to the group what the ACL closed.
TEST(CarriedAttributes, ACopyIsNeverOpenToTheGroupTheSourceKeepsOut) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to mount a file system without ACLs and to change users";
  TempDir tmp;
  MakeSource(tmp);
  const std::string d = tmp.MakeDir("d");
  ::chmod(d.c_str(), 0755);
  ::chmod(tmp.path().c_str(), 0755);
  ASSERT_EQ(RunInChild([&] { return OpenedByTheOwningGroup(tmp / "src/acl.txt"); }).output, "");
  ::chmod(tmp.Write("open.txt", "open\n").c_str(), 0660);
  ASSERT_EQ(RunInChild([&] { return OpenedByTheOwningGroup(tmp / "open.txt"); }).output,
            "read write ");

  for (const bool without_acls : {false, true}) {
    SCOPED_TRACE(without_acls ? "onto ramfs" : "onto a file system with ACLs");
    const auto child = RunInChild([&] {
      if (without_acls) {
        if (std::string refused = testing::PrivateMounts(); !refused.empty())
          return "no mounts: " + refused;
        if (::mount("duplora-ramfs", d.c_str(), "ramfs", 0, "mode=0755") != 0)
          return std::string("no ramfs: ") + std::strerror(errno);
      }
      std::string answer;
      for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
               {tmp / "src/acl.txt", d + "/acl.txt"}, {tmp / "src/", d + "/tree/"}}) {
        const ItemOutcome outcome = CopyPlannedItem({from, to}, {});
        answer += outcome.copied ? "copied\n" : outcome.reason + "\n";
      }
      for (const auto& copy : {d + "/acl.txt", d + "/tree/acl.txt"}) {
        answer += copy.substr(d.size()) + ": " +
                  RunInChild([&] { return OpenedByTheOwningGroup(copy); }).output + "\n";
        struct stat st;
        ::stat(copy.c_str(), &st);
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        if (without_acls && std::string_view(mode) != "0600")
          answer += std::string("mode ") + mode + "\n";
      }
      if (without_acls && Attributes(d + "/tree/attributes.txt") != "")
        answer += "attributes on ramfs\n";
      return answer;
    });
    EXPECT_EQ(child.output, "copied\ncopied\n/acl.txt: \n/tree/acl.txt: \n");
  }
}

// The lines of an Attributes text whose names do not start with prefix.
std::string Without(const std::string& attributes, std::string_view prefix) {
  std::string kept;
  for (std::size_t at = 0; at < attributes.size(); at = attributes.find('\n', at) + 1) {
    const std::string line = attributes.substr(at, attributes.find('\n', at) + 1 - at);
    if (!line.starts_with(prefix))
      kept += line;
  }
  return kept;
}

TEST(CarriedAttributes, OnlyAttributesTheDestinationCannotTakeAreLeftBehind) {
  struct Case {
    const char* what;
    std::string_view prefix;  // of the names the destination refuses
    int err;                  // with this errno
    bool acl_file_copied;
    bool attributes_file_copied;
  };
  const std::vector<Case> cases = {
      {"no extended attributes at all", "", ENOTSUP, true, true},
      {"no ACLs", "system.", ENOTSUP, true, true},
      {"security attributes this process may not set", "security.", EPERM, true, true},
      {"a user attribute refused", "user.", EPERM, true, false},
      {"a full disk", "user.", ENOSPC, true, false},
      // The permission bits are set through an ACL too, unless the copy was made with
      // them (a file without a name, in a folder without a default ACL).
      {"ACLs failing", "system.posix_acl_access", EIO, false, !testing::NamedTemporariesOnly()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    MakeSource(tmp);
    if (::geteuid() == 0)
      SetAttribute(tmp / "src/attributes.txt", "security.duplora", "label");
    tmp.Write("d/acl.txt", "old\n");
    tmp.Write("d/attributes.txt", "old\n");

    std::vector<ItemOutcome> outcomes;
    {
      const RefusedAttributes refused(c.prefix, c.err);
      for (const char* name : {"acl.txt", "attributes.txt"})
        outcomes.push_back(CopyPlannedItem({tmp / "src/" + name, tmp / "d/" + name}, {}));
    }

    EXPECT_EQ(outcomes[0].copied, c.acl_file_copied) << outcomes[0].reason;
    EXPECT_EQ(outcomes[1].copied, c.attributes_file_copied) << outcomes[1].reason;
    for (const auto& outcome : outcomes) {
      if (outcome.copied)
        continue;
      EXPECT_EQ(outcome.reason, SystemErrorText(c.err));
      EXPECT_EQ(ReadFile(outcome.destination), "old\n") << "the old destination stays";
    }
    EXPECT_EQ(testing::TemporaryFilesBelow(tmp / "d"), std::vector<std::string>{});
    if (outcomes[0].copied && c.err == ENOTSUP) {
      struct stat st;
      ASSERT_EQ(::stat((tmp / "d/acl.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << "the group gets its own entry's rights: none";
    }
    if (outcomes[1].copied) {
      EXPECT_EQ(Attributes(tmp / "d/attributes.txt"),
                Without(Attributes(tmp / "src/attributes.txt"), c.prefix));
    }
  }
}

}  // namespace
}  // namespace duplora::Copy
