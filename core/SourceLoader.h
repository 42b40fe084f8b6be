#pragma once
// The source loader: the program and its INCLUDE files as one flat list of
// lines (State().SourceList), each line prefixed "[file][line]", with
// "FILE_REF S n,path" and "FILE_REF E n,path" markers around every file.
#include <cstdint>
#include <string>

// Files the file-name table holds: the main source and 48 include files.
inline constexpr std::uint32_t kMaxSourceFiles = 49;
// The most source text a program may hold with its INCLUDE files: far more
// than any program for these devices, and little enough that the compile
// stays within a few minutes and a few hundred megabytes.
inline constexpr std::uintmax_t kMaxSourceBytes = std::uintmax_t{4} << 20;
// Longest INCLUDE file name.
inline constexpr std::size_t kMaxIncludeNameLength = 199;

// Loads SourcePath with every INCLUDE expanded in place. Returns 1, or 0 with
// LoaderMessage set. LineCount is the list's length either way.
int LoadSource();

// Inserts the file at path as the next file number at list position at; the
// messages name it shownName (path when empty). Returns false when the file
// cannot be read, or is not text (then *problem holds the error naming the
// line).
bool InsertIncludeFile(std::size_t at, const std::string& path, std::string* problem = nullptr,
                       const std::string& shownName = {});

// The prefix of a SourceList line: "[file][line]".
std::string SourceLinePrefix(std::uint32_t file, std::uint32_t line);
