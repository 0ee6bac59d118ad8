#pragma once

#include <sys/stat.h>

#include <atomic>

// What a copy carries over from its source besides the content: extended attributes, the
// permission bits with their access control list, and a folder's default ACL.
namespace duplora::Copy {

enum class CarriedKind { kFile, kFolder };

// Whether a source has extended attributes (ACLs included), once a copy has looked.
enum class SourceAttributes { kUnknown, kNone, kSome };

// What the caller knows ahead.
struct CarryHints {
  // What is known of the source's attributes, kept up to date by the copy: a source
  // copied to several destinations is looked at once.
  std::atomic<SourceAttributes>* known = nullptr;
  // The copy was made with the source's permission bits, and nothing (no default ACL, no
  // mode creation mask) changed them.
  bool bits_in_place = false;
  // The copy took over no ACL from its folder (which has no default ACL), so plain chmod
  // sets its bits.
  bool no_inherited_acl = false;
};

// Carries onto the file or folder open as `to` (a descriptor that can be written to, not
// O_PATH) what the source open as `from`, as fstat described it in `from_st`, has besides
// its content:
// - its extended attributes: user.*, and security.* and trusted.* where this process may
//   set them, never those the system's attribute configuration leaves to other means;
// - its permission bits (set-user and set-group bits dropped; a folder keeps its sticky
//   bit) with its access ACL, so the copy is open to exactly whom the source is. An ACL
//   that the destination cannot hold leaves the copy narrower, never wider: the group
//   bits become the group entry's rights as the mask limits them. An ACL that the copy
//   held before (taken over from its folder's default ACL) does not stay;
// - for a folder, its default ACL (or none, as on the source).
// A destination that supports no extended attributes or ACLs is no failure, as for `cp`.
// Answers 0, or the errno of the first failure.
int CarryAttributes(int from, const struct stat& from_st, int to, CarriedKind kind,
                    const CarryHints& hints = {});

}  // namespace duplora::Copy
