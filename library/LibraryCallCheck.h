#pragma once
// The check that library routines keep their hands off what their callers
// hold: the library text as written, read by routines::RoutineGraph with the
// program's RAM layout, and every call at which the callee may overwrite a
// byte its caller wrote before the call and reads after it, unless the
// callee's row declares that byte as its output (LibraryBlockRow::outputs).
// Scratch bytes are shared between routines only where this holds.
//
// The writers run it on the library they wrote when the context asks for it
// (LibraryContext::checkCalls, set by the tests); each call it
// finds fails the compile as an internal error naming caller, callee, byte
// and core.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryContext.h"
#include "library/RoutineGraph.h"

// The program's RAM as the library's routines see it: the banks' general
// RAM, and every variable's and register's name (the system variables
// first, which name their bytes in reports).
routines::RamLayout LibraryRamLayout(const LibraryContext& ctx, std::uint8_t core);

// Reads the INC folder's files a library includes (the device's, the float
// routines, the 32-bit division ...); a program's own graphic print file is
// left out, and gputils' register files are not in the folder.
routines::RoutineGraph::IncludeReader LibraryIncludeReader(const LibraryContext& ctx);

// The graph of a library text written for the context (core: k12, k14, k16).
routines::RoutineGraph LibraryRoutineGraph(std::string_view text, const LibraryContext& ctx, std::uint8_t core);

// Every label of the core's rows with the names the row declares as its
// outputs ("BPF,3" for a bit), by label in lower case.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineOutputs(std::uint8_t core);

// Every label of the core's rows with the work registers the row declares
// (LibraryBlockRow::registers), and the INC folder's files of routines by
// their name, by label or file name in lower case.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineRegisters(std::uint8_t core);

// Every label of the core's rows with the buffers the row declares it walks
// (LibraryBlockRow::walks), by label in lower case; LibraryRamLayout puts
// them in the layout as RAM.
const std::map<std::string, std::vector<std::string>>& DeclaredRoutineWalks(std::uint8_t core);

// The work registers a routine of the graph uses, as the rows of the code
// it runs declare them (its callees' too): the graph tells which rows'
// code that is, the rows what it uses. The call check proves that they
// cover what the graph reads in that code.
std::vector<std::string> RoutineWorkRegisters(const routines::RoutineGraph& graph, std::uint8_t core,
                                              std::string_view label);

// The declared outputs as RAM bits of the graph (names the graph does not
// know are left out: the program has no such byte).
std::map<std::string, routines::RamUse> RoutineOutputs(const routines::RoutineGraph& graph, std::uint8_t core);

// The messages of the check on a library text, one for each call that
// overwrites a byte its caller holds, and one for each routine whose code
// uses a work register its rows do not declare; empty when the library
// passes. The
// lines the reader could not read for certain go to `problems`.
std::vector<std::string> LibraryCallFaults(std::string_view text, const LibraryContext& ctx, std::uint8_t core,
                                           std::vector<std::string>* problems = nullptr);

// Runs the check on what the writer wrote when its context asks for it:
// each fault fails the compile; the lines it could not read are kept in
// the context (callCheckProblems) for the tests, since the assembler
// reports what is wrong with them, and the faults as well
// (callCheckFaults), since a library refused for its size loses its
// messages.
class LibraryWriter;
void CheckLibraryCalls(LibraryWriter& w);

// One fault as the compile reports it.
std::string DescribeHeldByteFault(const routines::HeldByteFault& fault, std::uint8_t core);
