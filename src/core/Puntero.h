#pragma once
// The mouse pointer while a procedure works: the busy pointer, and back to
// the default one however many times the busy one was set.

void PunteroEspera();
void PunteroNormal();
