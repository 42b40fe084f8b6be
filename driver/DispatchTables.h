#pragma once
// The word lists of the dispatcher: setting names, statement words with their
// compilers, prologue and core refusals, assembler directives and inline
// mnemonics.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when the word (with its token) names a DECLARE setting.
bool IsSettingName(const std::string& word, std::int32_t token);

// Compiles the statement when the word is a statement word; false otherwise.
bool DispatchStatementWord(const std::string& word, std::int32_t token);

// Compiles an assembler directive (#ENABLE ... #ENDW); false for other words.
bool DispatchDirective(const std::string& word);

// Every word that may begin a statement: keywords, word rows, mnemonics.
std::vector<std::string_view> StatementWords();
