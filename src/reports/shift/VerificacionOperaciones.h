#pragma once
// The check before a closing: at least one register operation (types 1 to
// 5) recorded since the last closing (Operacion rows above the watermark
// cOperId, or the rows still open when it is not set). Markers of the shift
// reports and advance-sale operations do not count.
//
// False, after "Debe registrar operaciones.", when there is none; also False
// when the count cannot be read (the database object has told why), so a
// closing never starts on a till it could not check.
bool VerificaOperaciones();
