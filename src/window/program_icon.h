#pragma once

#include <QIcon>

namespace duplora {

// The program's icon, drawn at the usual sizes: one sheet copied onto two others.
QIcon ProgramIcon();

}  // namespace duplora
