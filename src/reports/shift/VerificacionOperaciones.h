#pragma once
// The check before a closing: at least one register operation (types 1 to
// 5) recorded since the last closing (Operacion rows above the watermark
// cOperId, or the rows still open when it is not set). Markers of the shift
// reports and advance-sale operations do not count.
//
// NoGrabado with "Debe registrar operaciones." when there is none; also
// NoGrabado when the count cannot be read (the database object tells why),
// so a closing never starts on a till it could not check. It opens no box:
// the window that asked shows what it returns.

#include "core/Desenlace.h"

Desenlace VerificaOperaciones();
