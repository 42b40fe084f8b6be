#pragma once
// The FILE_REF statement: fills the file-name table in pass 1 and writes the
// file's start or end label while REMARKS is on. The source loader puts one
// before and after every file's lines (core/SourceLoader.h).

void CompileFileRef();
