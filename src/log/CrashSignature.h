#pragma once
// A crash's signature: its fault (the exception class or the signal) and the first frame of
// its stack that belongs to the app's package, else its first frame, with the numbers and
// addresses taken out, so that the same fault met twice, in another run of the app, at
// another address or another line of a rebuilt file, reads the same.
#include <span>
#include <string>
#include <string_view>

// The text without its numbers: a word of hex digits with a decimal digit in it, or one
// that begins "0x", is left out, and runs of spaces become one.
std::u16string TakeOutNumbers(std::u16string_view text);

// The method of a Java frame ("at com.example.Main.run(Main.java:12)"): com.example.Main.run.
std::u16string_view JavaFrameMethod(std::u16string_view frame);
// The place of a native frame ("#00 pc 0004905c  /system/lib/libc.so (write+22)"): the
// library and function, /system/lib/libc.so (write).
std::u16string NativeFramePlace(std::u16string_view frame);

// The package of a process name: the name before its ":service" part.
std::u16string_view PackageOf(std::u16string_view process);

// `fault` and the chosen one of `frames` (as JavaFrameMethod or NativeFramePlace give them),
// numbers taken out.
std::u16string CrashSignature(std::u16string_view fault, std::span<const std::u16string> frames,
                              std::u16string_view package);
