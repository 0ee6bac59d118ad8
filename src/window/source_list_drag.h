#pragma once

#include <QPersistentModelIndex>

#include "window/pointer_value.h"

namespace duplora {

// The reorder drag of the source list, as Form1's source-list handlers keep it.
struct SourceListDrag {
  bool in_progress = false;              // DragInProgress: the press is held
  QPersistentModelIndex dragged_item;    // DraggedItem: the entry that travels with the pointer
  QPersistentModelIndex hit_item;        // HitItem: set only during one mouse move
  int pointer = PointerValue::kDefault;  // the list's own pointer
  bool reordered = false;                // entries swapped since the press: rebuild at release
};

}  // namespace duplora
