// Compiling a function for one instruction set: whether this is an x86 build, and the attribute
// that compiles a function for a given set there.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define KELVARIN_X86 1
#define KELVARIN_TARGET(isa) __attribute__((target(isa)))
#else
#define KELVARIN_X86 0
#define KELVARIN_TARGET(isa)
#endif
