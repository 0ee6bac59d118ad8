#include "copy/carried_attributes.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <mutex>
#include <string_view>

namespace duplora::Copy {

namespace {

constexpr std::string_view kAccessAcl = "system.posix_acl_access";
constexpr std::string_view kDefaultAcl = "system.posix_acl_default";

bool Unsupported(int err) {
  return err == ENOTSUP || err == ENOSYS;
}

// What the library's callbacks learn while it copies the extended attributes.
struct AttributeCopy {
  error_context context;  // first: the callbacks get a pointer to it
  CarriedKind kind = CarriedKind::kFile;
  std::string_view current;  // the name offered last, which a failure concerns
  bool access_acl = false;   // the source has an access ACL
  bool default_acl = false;  // the source has a default ACL
  bool unsupported = false;  // the destination refused an attribute as not supported
  int error = 0;             // the first failure that counts
};

AttributeCopy& StateOf(error_context* context) {
  return *reinterpret_cast<AttributeCopy*>(context);
}

// Which attributes go across. The ACLs go as attributes too (taking an access ACL, the
// kernel sets the permission bits from it); the rest as the system's configuration says.
int Offered(const char* name, error_context* context) {
  AttributeCopy& copy = StateOf(context);
  copy.current = name;
  if (copy.current == kAccessAcl) {
    copy.access_acl = true;
    return 1;
  }
  if (copy.current == kDefaultAcl) {
    copy.default_acl = true;
    return copy.kind == CarriedKind::kFolder ? 1 : 0;
  }
  // The library reads its configuration into a list of its own on first use, unguarded;
  // copies run on several threads.
  static std::mutex configuration;
  const std::lock_guard lock(configuration);
  return attr_copy_check_permissions(name, nullptr);
}

void Refused(error_context* context, const char*, ...) {
  const int err = errno;
  AttributeCopy& copy = StateOf(context);
  if (Unsupported(err)) {
    copy.unsupported = true;
    return;
  }
  // An attribute removed since it was listed is not missed.
  if (err == ENODATA)
    return;
  // Only a privileged process may set these; another copies what it may.
  const bool privileged =
      copy.current.starts_with("security.") || copy.current.starts_with("trusted.");
  if (privileged && (err == EPERM || err == EACCES))
    return;
  if (copy.error == 0)
    copy.error = err;
}

mode_t Rights(acl_permset_t permissions) {
  return (acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
         (acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
         (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
}

// The permission bits for a copy that cannot hold its source's ACL. The source's group
// bits show the ACL's mask, which may grant the owning group more than its own entry
// does: the group gets its entry's rights as the mask limits them, or nothing when the
// ACL cannot be read.
mode_t NarrowedBits(int from, mode_t bits) {
  mode_t group = 0;
  if (acl_t acl = acl_get_fd(from)) {
    mode_t own = 0;
    mode_t mask = 7;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
      acl_tag_t tag;
      acl_permset_t permissions;
      if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0)
        continue;
      if (tag == ACL_GROUP_OBJ)
        own = Rights(permissions);
      else if (tag == ACL_MASK)
        mask = Rights(permissions);
    }
    acl_free(acl);
    group = own & mask;
  }
  return (bits & ~S_IRWXG) | (group << 3);
}

// Sets the permission bits through an ACL that holds nothing more, so that an ACL the
// copy took over from its folder's default ACL goes with it; where it took over none, or
// ACLs are not supported, with chmod.
int SetPermissionBits(int to, mode_t bits, bool no_inherited_acl) {
  if (no_inherited_acl)
    return ::fchmod(to, bits) == 0 ? 0 : errno;
  acl_t acl = acl_from_mode(bits);
  if (acl == nullptr)
    return errno;
  const int set = acl_set_fd(to, acl);
  const int err = errno;
  acl_free(acl);
  if (set == 0)
    return 0;
  if (!Unsupported(err))
    return err;
  return ::fchmod(to, bits) == 0 ? 0 : errno;
}

}  // namespace

int CarryAttributes(int from, const struct stat& from_st, int to, CarriedKind kind,
                    const CarryHints& hints) {
  AttributeCopy copy;
  copy.context = {Refused, nullptr, nullptr};
  copy.kind = kind;
  // Most sources have no extended attribute, ACLs included: one look at the list (which the
  // library would take twice) is then all they cost, and a source copied again costs none.
  bool any = true;
  if (hints.known != nullptr && hints.known->load() == SourceAttributes::kNone) {
    any = false;
  } else {
    char names[256];
    const ssize_t listed = ::flistxattr(from, names, sizeof names);
    any = listed > 0 || (listed < 0 && !Unsupported(errno));
    if (hints.known != nullptr)
      hints.known->store(any ? SourceAttributes::kSome : SourceAttributes::kNone);
  }
  if (any)
    attr_copy_fd("", from, "", to, Offered, &copy.context);
  if (copy.error != 0)
    return copy.error;

  // With its ACL carried, the copy has the source's bits already (the group's showing the
  // mask); otherwise they are set here.
  mode_t bits = from_st.st_mode & 0777;
  bool acl_carried = copy.access_acl;
  // The library does not say which attribute was not supported.
  if (acl_carried && copy.unsupported)
    acl_carried = ::fgetxattr(to, kAccessAcl.data(), nullptr, 0) >= 0;
  if (!acl_carried && (copy.access_acl || !hints.bits_in_place)) {
    if (copy.access_acl)
      bits = NarrowedBits(from, bits);
    if (const int err = SetPermissionBits(to, bits, hints.no_inherited_acl); err != 0)
      return err;
  }
  if (kind == CarriedKind::kFolder) {
    // No ACL holds the sticky bit; with one carried, chmod keeps it and sets the mask the
    // group bits already show.
    if ((from_st.st_mode & S_ISVTX) != 0 && ::fchmod(to, bits | S_ISVTX) != 0)
      return errno;
    // A default ACL taken over from the folder above goes, as the source has none.
    if (!copy.default_acl && ::fremovexattr(to, kDefaultAcl.data()) != 0 && errno != ENODATA &&
        !Unsupported(errno)) {
      return errno;
    }
  }
  return 0;
}

}  // namespace duplora::Copy
