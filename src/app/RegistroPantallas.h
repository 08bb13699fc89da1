#pragma once
// The list of every screen other screens open by name (ui/Pantallas.h):
// the shell's own and each subsystem's.

namespace Pantallas {
void RegistrarTodas();
}  // namespace Pantallas
